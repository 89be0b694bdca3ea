#ifndef BRIXNEL_FILES_RUN_FILES_H_
#define BRIXNEL_FILES_RUN_FILES_H_

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/file_store.h"
#include "files/file_system.h"

namespace brixnel {

// How long a run waits for a table file's lock.
struct TableWaits {
  // While readers alone hold it: a dump's checking reading, which a run
  // waits out, but no longer than this, so that a stopped dump cannot hold
  // up a run for ever.
  std::chrono::milliseconds readers{5000};
  // While another run holds it: only a run that has just ended lets go of
  // it this late; a file held longer is one that another run is writing.
  std::chrono::milliseconds writer{250};
};

// The files of one run over a store: the input by its path, the tables by
// their names in the current directory.
//
// What a run relies on:
//   - only regular files are read, and every opening of an input must find
//     the file, size and modification time that its first one found: a file
//     renamed over, grown, cut or rewritten during the run fails its next
//     read, so the two tables never come from two versions of the input;
//   - the tables of one directory are written by one run at a time: the
//     first table a run creates takes the directory's table lock, which is
//     held until the run ends;
//   - a table is truncated when it is started, so a run that is killed
//     leaves a prefix of its table, never new bytes before old ones;
//   - a table is a regular file, never the file of another table name nor
//     an input, and is written by one run at a time wherever it is linked
//     from: a run takes the table file's own lock, waiting only a moment for
//     another run and a few seconds for dumps, and holds it until it ends;
//   - a dump reads the tables under shared locks on the table files
//     themselves, so it sees no table that a run has started and not ended;
//   - a table or output that is an input itself (by name or through a link)
//     is refused, and so is one whose identity cannot be checked;
//   - an output exists only whole (the store's replacement).
class RunFiles : public FileSystem {
 public:
  // Uses `store` (not owned), waiting for table files as `waits` allows.
  explicit RunFiles(FileStore* store, const TableWaits& waits = TableWaits())
      : store_(store), waits_(waits) {}
  ~RunFiles() override;
  RunFiles(const RunFiles&) = delete;
  RunFiles& operator=(const RunFiles&) = delete;

  FileResult<std::unique_ptr<ByteSource>> OpenInput(
      const std::string& path) override;
  FileProblem Lookup(const std::string& path) override;
  void SetTableNames(const std::vector<std::string>& names) override {
    table_names_ = names;
  }
  OpenedTable OpenTable(const std::string& name) override;
  FileResult<std::unique_ptr<ByteSink>> CreateOutput(
      const std::string& path) override;
  FileResult<std::unique_ptr<HeldLock>> LockForReading(
      const std::vector<std::string>& paths, size_t* failed) override;
  bool IsStandardOutput(const std::string& path) override;
  bool NamesStandardOutput(const std::string& path) override;
  FileResult<std::vector<std::string>> ListDirectory(
      const std::string& directory) override {
    return store_->ListDirectory(directory);
  }

 private:
  // A table this run created, and its file held open (with its lock).
  struct Table {
    FileStamp stamp;
    std::unique_ptr<StoreFile> held;
  };
  // What the name of another table led to when it was looked up.
  struct OtherTable {
    const std::string* name;
    bool found;       // false: nothing was there
    FileStamp stamp;  // the file found
  };

  // Returns true if `stamp` is the file of an input of this run.
  bool IsInput(const FileStamp& stamp) const;
  // Looks up each table name other than `name` into *others; returns false
  // if one exists but cannot be looked up, so that whether it is the file of
  // `name` cannot be known.
  bool LookUpOtherTables(const std::string& name,
                         std::vector<OtherTable>* others) const;
  // Returns true if the table `name`, whose file is `stamp`, is the file of
  // another table name (as `others` found them before `name` was opened), or
  // if that cannot be known.
  bool IsAnotherTable(const std::string& name, const FileStamp& stamp,
                      const std::vector<OtherTable>& others) const;

  FileStore* store_;
  TableWaits waits_;
  // The directory's lock is declared first so that it is released last,
  // after the table files' own locks: a run waiting for the directory then
  // finds the tables free.
  std::unique_ptr<HeldLock> directory_lock_;
  std::map<std::string, FileStamp> inputs_;  // as each first opening found it
  std::vector<std::string> table_names_;
  std::map<std::string, Table> tables_;
};

// Takes the exclusive lock of the table file `file` for a run, waiting as
// `waits` allows; returns false if it is still held then, or if the store
// cannot lock the file.
bool LockTableForWriting(StoreFile* file, const TableWaits& waits);

// Opens each of `paths` in `store` (links followed) and takes the shared
// lock of each file, waiting while a run writes it, but never while holding
// the lock of another: a reader that finds a file taken lets go of all and
// waits for that one alone, so no run ever waits for a reader that waits for
// a run. Returns the locks with each file's stamp, read once all were held,
// in *stamps; or why a file cannot be opened or locked, with its index in
// *failed.
FileResult<std::unique_ptr<HeldLock>> LockTablesForReading(
    FileStore* store, const std::vector<std::string>& paths,
    std::vector<FileStamp>* stamps, size_t* failed);

}  // namespace brixnel

#endif  // BRIXNEL_FILES_RUN_FILES_H_
