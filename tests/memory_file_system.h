#ifndef BRIXNEL_TESTS_MEMORY_FILE_SYSTEM_H_
#define BRIXNEL_TESTS_MEMORY_FILE_SYSTEM_H_

#include <cstddef>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "files/file_system.h"
#include "files/memory_store.h"
#include "files/run_files.h"

namespace brixnel {

// The files of a run in memory with faults injected: the program's own
// rules (RunFiles) over the memory store, whose opens, reads, creations,
// writes and closes can be made to fail, and whose inputs can be changed
// between and during readings. Creation and write faults apply to outputs
// too. A table another run holds is refused at once, without the wait.
class MemoryFileSystem : public FileSystem {
 public:
  MemoryFileSystem();
  ~MemoryFileSystem() override;
  MemoryFileSystem(const MemoryFileSystem&) = delete;
  MemoryFileSystem& operator=(const MemoryFileSystem&) = delete;

  // Makes `bytes` the content of the input `path`.
  void SetInput(const std::string& path, std::string bytes) {
    store_.Replace(path, std::move(bytes));
  }
  // Makes reads return at most these sizes in turn, cycling (none: whole).
  void SetReadSizes(std::vector<size_t> sizes) {
    store_.read_sizes = std::move(sizes);
  }
  // Makes every open of `path` after the first `opens` fail.
  void FailOpenAfter(const std::string& path, int opens) {
    inputs_[path].open_limit = opens;
  }
  // How an input may change while a run has it.
  enum class Change {
    kRenamedOver,      // another file now has its name (an editor's save)
    kRewritten,        // the same file with new bytes (grown, cut or edited)
    kRewrittenUnseen,  // new bytes of the same size, with the old stamp put
                       // back (touch -r, a write through a memory map)
  };
  // Just before the `open`-th opening of `path` (counted from 1), gives it
  // the content `bytes` in the way `change` says.
  void ChangeInputAt(const std::string& path, int open, Change change,
                     std::string bytes) {
    inputs_[path].changes[open] = {change, std::move(bytes)};
  }
  // During the `open`-th opening of `path`, once `after` bytes have been
  // read, replaces its content by `bytes` of the same size, keeping its
  // stamp: the change only its bytes can show.
  void RewriteInputDuringRead(const std::string& path, int open, size_t after,
                              std::string bytes) {
    store_.rewrites[{path, open}] = {after, std::move(bytes)};
  }
  // Makes `name` another name (a link) of the file `target`, an input or a
  // table: tables and inputs of either name are then one file.
  void Link(const std::string& name, const std::string& target) {
    store_.Link(name, target);
  }
  // Makes the table `name` one that another run is writing.
  void HoldByAnotherRun(const std::string& name);
  // Makes standard output the file `path` (through its links), made empty
  // if nothing is there.
  void SetStandardOutput(const std::string& path);
  // Makes LockForReading() fail with `problem`, at the first path.
  void FailLockForReading(FileProblem problem) {
    store_.lock_problem = problem;
  }
  // Each opening of an input so far: its path, and whether a lock for
  // reading was held on it then.
  const std::vector<std::pair<std::string, bool>>& openings() const {
    return openings_;
  }
  // Makes every lookup and opening of `path` fail with `problem`, as a loop
  // of links or a directory that may not be entered does.
  void FailLookup(const std::string& path, FileProblem problem) {
    store_.lookup_problems[path] = problem;
  }
  // Makes reads of inputs fail (kIo) once `bytes` bytes have been delivered,
  // in every opening, or only in the `open`-th (counted from 1).
  void FailReadAfter(size_t bytes, int open = 0) {
    store_.read_limit = bytes;
    store_.read_limit_open = open;
  }
  // Makes the creation of the table or output `name` fail.
  void FailCreate(const std::string& name) { store_.no_create.insert(name); }
  // Makes writes to `name` fail once it holds `bytes` bytes.
  void FailWriteAfter(const std::string& name, size_t bytes) {
    store_.write_limits[name] = bytes;
  }
  // Makes the close of `name` fail, as a full disk may at the last flush.
  void FailClose(const std::string& name) { store_.bad_close.insert(name); }
  // Makes the emptying of the table or output `name` fail.
  void FailEmpty(const std::string& name) { store_.no_empty.insert(name); }

  // Returns true if the run wrote the table or output `name`.
  bool HasTable(const std::string& name) const {
    return store_.written.count(name) != 0;
  }
  // Returns the bytes of the table `name` ("" if the run did not write it).
  std::string Table(const std::string& name) const {
    return HasTable(name) ? store_.Bytes(name).value_or("") : std::string();
  }
  // Returns the sizes of the writes asked of the table `name`, in order.
  std::vector<size_t> WriteSizes(const std::string& name) const {
    auto sizes = store_.write_sizes.find(name);
    return sizes == store_.write_sizes.end() ? std::vector<size_t>()
                                             : sizes->second;
  }
  // Returns true if every table and output created has been closed or let
  // go of.
  bool AllClosed() const { return store_.open_sinks == 0; }

  // Counts the opening and makes the changes and faults given for it.
  FileResult<std::unique_ptr<ByteSource>> OpenInput(
      const std::string& path) override;
  FileProblem Lookup(const std::string& path) override {
    return files_.Lookup(path);
  }
  void SetTableNames(const std::vector<std::string>& names) override {
    files_.SetTableNames(names);
  }
  OpenedTable OpenTable(const std::string& name) override {
    return files_.OpenTable(name);
  }
  FileResult<std::unique_ptr<ByteSink>> CreateOutput(
      const std::string& path) override {
    return files_.CreateOutput(path);
  }
  FileResult<std::unique_ptr<HeldLock>> LockForReading(
      const std::vector<std::string>& paths, size_t* failed) override {
    return files_.LockForReading(paths, failed);
  }
  bool IsStandardOutput(const std::string& path) override {
    return files_.IsStandardOutput(path);
  }
  bool NamesStandardOutput(const std::string& path) override {
    return files_.NamesStandardOutput(path);
  }
  FileResult<std::vector<std::string>> ListDirectory(
      const std::string& directory) override {
    return files_.ListDirectory(directory);
  }

 private:
  // The memory store with the faults: what it does differently is kept in
  // its public fields.
  class FaultStore : public MemoryStore {
   public:
    class Reading;
    class Writing;
    class Output;
    struct Rewrite {
      size_t after = 0;
      std::string bytes;
    };

    FileResult<std::unique_ptr<StoreFile>> OpenForReading(
        const std::string& path, FileStamp* stamp) override;
    std::unique_ptr<StoreFile> OpenForWriting(const std::string& path,
                                              FileStamp* stamp) override;
    FileProblem Lookup(const std::string& path, FileStamp* stamp) override;
    FileResult<std::unique_ptr<ByteSink>> CreateReplacement(
        const std::string& path) override;

    // Returns how many bytes a write to `name`, which holds `size`, may
    // add before its write limit.
    size_t Room(const std::string& name, uint64_t size) const;

    int opening = 0;  // the input's opening under way (0: a lock's)
    std::vector<size_t> read_sizes;
    size_t read_limit = static_cast<size_t>(-1);
    int read_limit_open = 0;  // 0: every opening
    std::map<std::pair<std::string, int>, Rewrite> rewrites;
    FileProblem lock_problem = FileProblem::kNone;
    std::map<std::string, FileProblem> lookup_problems;
    std::set<std::string> no_create;
    std::set<std::string> bad_close;
    std::set<std::string> no_empty;
    std::map<std::string, size_t> write_limits;
    std::map<std::string, std::vector<size_t>> write_sizes;
    std::set<std::string> written;  // tables and outputs the run wrote
    int open_sinks = 0;
  };
  struct Pending {
    Change change;
    std::string bytes;
  };
  struct Input {
    int opens = 0;
    int open_limit = -1;             // -1: no limit
    std::map<int, Pending> changes;  // by the opening they come before
  };

  FaultStore store_;
  RunFiles files_;
  std::map<std::string, Input> inputs_;
  std::vector<std::pair<std::string, bool>> openings_;
};

}  // namespace brixnel

#endif  // BRIXNEL_TESTS_MEMORY_FILE_SYSTEM_H_
