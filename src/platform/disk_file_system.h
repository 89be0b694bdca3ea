#ifndef BRIXNEL_PLATFORM_DISK_FILE_SYSTEM_H_
#define BRIXNEL_PLATFORM_DISK_FILE_SYSTEM_H_

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "platform/os_file.h"
#include "platform/table_lock.h"

namespace brixnel {

// The real file system of one run: the input by its path, the tables by
// their names in the current directory. Files are binary on every platform;
// line ends are the line reader's business.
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
//     from: a run takes the table file's own lock (flock on POSIX, a
//     byte-range lock on Windows), waiting only a moment for another run
//     and a few seconds for dumps, and holds it until it ends;
//   - a dump reads the tables under shared locks on the table files
//     themselves, so it sees no table that a run has started and not ended;
//   - a table or output that is an input itself (by name or through a link)
//     is refused, and so is one whose identity cannot be checked;
//   - an output is written to a new file beside it and renamed over it when
//     complete, so it exists only whole (a file of several links is copied
//     over in place instead, so that they all keep it);
//   - in a shared directory (sticky and writable by all), another user's
//     link is not followed and another user's file is not written, for
//     tables and outputs alike.
class DiskFileSystem : public FileSystem {
 public:
  using FileSystem::OpenInput;
  std::unique_ptr<ByteSource> OpenInput(const std::string& path,
                                        FileProblem* problem) override;
  FileProblem Lookup(const std::string& path) override;
  void SetTableNames(const std::vector<std::string>& names) override {
    table_names_ = names;
  }
  std::unique_ptr<ByteSink> CreateTable(const std::string& name) override;
  std::unique_ptr<ByteSink> CreateOutput(const std::string& path,
                                         FileProblem* problem) override;
  std::unique_ptr<HeldLock> LockForReading(
      const std::vector<std::string>& paths, size_t* failed,
      FileProblem* problem) override;
  bool IsStandardOutput(const std::string& path) override;
  bool NamesStandardOutput(const std::string& path) override;

 private:
  // A table this run created, and its file held open (with its lock).
  struct Table {
    FileStamp stamp;
    OsFile held;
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

  // The directory's lock is declared first so that it is released last,
  // after the table files' own locks: a run waiting for the directory then
  // finds the tables free.
  TableLock lock_;
  std::map<std::string, FileStamp> inputs_;  // as each first opening found it
  std::vector<std::string> table_names_;
  std::map<std::string, Table> tables_;
};

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_DISK_FILE_SYSTEM_H_
