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

namespace brixnel {

// A file system in memory, a test double for driving whole runs without
// disk and for injecting faults: inputs are byte strings, tables and outputs
// are collected as byte strings, and reads, opens, creations and writes can
// be made to fail. Creation and write faults apply to outputs too.
class MemoryFileSystem : public FileSystem {
 public:
  // Makes `bytes` the content of the input `path`.
  void SetInput(const std::string& path, std::string bytes);
  // Makes reads return at most these sizes in turn, cycling (none: whole).
  void SetReadSizes(std::vector<size_t> sizes) {
    read_sizes_ = std::move(sizes);
  }
  // Makes every open of `path` after the first `opens` fail.
  void FailOpenAfter(const std::string& path, int opens);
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
                     std::string bytes);
  // During the `open`-th opening of `path`, once `after` bytes have been
  // read, replaces its content by `bytes` of the same size, keeping its
  // stamp: the change only its bytes can show.
  void RewriteInputDuringRead(const std::string& path, int open, size_t after,
                              std::string bytes);
  // Makes `name` another name (a link) of the file `target`, an input or a
  // table: tables and inputs of either name are then one file.
  void Link(const std::string& name, const std::string& target) {
    links_[name] = target;
  }
  // Makes the table `name` one that another run is writing.
  void HoldByAnotherRun(const std::string& name) { held_.insert(name); }
  // Makes standard output the file `path` (through its links).
  void SetStandardOutput(const std::string& path) { stdout_ = path; }
  // Makes LockForReading() fail with `problem`, at the first path.
  void FailLockForReading(FileProblem problem) { lock_problem_ = problem; }
  // Each opening of an input so far: its path, and whether a lock for
  // reading was held then.
  const std::vector<std::pair<std::string, bool>>& openings() const {
    return openings_;
  }
  // Makes every lookup and opening of `path` fail with `problem`, as a loop
  // of links or a directory that may not be entered does.
  void FailLookup(const std::string& path, FileProblem problem) {
    lookup_problems_[path] = problem;
  }
  // Makes reads of inputs fail (kIo) once `bytes` bytes have been delivered,
  // in every opening, or only in the `open`-th (counted from 1).
  void FailReadAfter(size_t bytes, int open = 0) {
    read_limit_ = bytes;
    read_limit_open_ = open;
  }
  // Makes the creation of the table `name` fail.
  void FailCreate(const std::string& name) { no_create_.insert(name); }
  // Makes writes to `name` fail once it holds `bytes` bytes.
  void FailWriteAfter(const std::string& name, size_t bytes);
  // Makes the close of `name` fail, as a full disk may at the last flush.
  void FailClose(const std::string& name) { bad_close_.insert(name); }

  // Returns true if the table `name` was created.
  bool HasTable(const std::string& name) const;
  // Returns the bytes of the table `name` ("" if it was not created).
  std::string Table(const std::string& name) const;
  // Returns the sizes of the writes asked of the table `name`, in order.
  std::vector<size_t> WriteSizes(const std::string& name) const {
    auto sizes = write_sizes_.find(name);
    return sizes == write_sizes_.end() ? std::vector<size_t>() : sizes->second;
  }
  // Returns true if every table created has been closed again.
  bool AllClosed() const { return open_sinks_ == 0; }

  using FileSystem::OpenInput;
  std::unique_ptr<ByteSource> OpenInput(const std::string& path,
                                        FileProblem* problem) override;
  // Inputs and tables exist; a path given to FailLookup() has its problem.
  FileProblem Lookup(const std::string& path) override;
  void SetTableNames(const std::vector<std::string>& names) override {
    table_names_ = names;
  }
  // A table that is linked to an input or to another table name is refused.
  std::unique_ptr<ByteSink> CreateTable(const std::string& name) override;
  // Outputs appear among the tables once their sink is closed; an output
  // given to FailCreate() fails with kPermission, and an input as output
  // with kIsInput.
  std::unique_ptr<ByteSink> CreateOutput(const std::string& path,
                                         FileProblem* problem) override;
  std::unique_ptr<HeldLock> LockForReading(
      const std::vector<std::string>& paths, size_t* failed,
      FileProblem* problem) override;
  bool IsStandardOutput(const std::string& path) override;
  bool NamesStandardOutput(const std::string& path) override;

 private:
  class Source;
  class Sink;
  class ReadLock;
  // A file's identity and the version of its content, as a disk file's
  // number and modification time; reads compare them with the first open's.
  struct Stamp {
    int file = 0;
    int version = 0;
    bool operator!=(const Stamp& o) const {
      return file != o.file || version != o.version;
    }
  };
  struct Pending {
    Change change;
    std::string bytes;
  };
  struct Rewrite {
    int open = 0;  // 0: none
    size_t after = 0;
    std::string bytes;
  };
  struct Input {
    Rewrite rewrite;
    std::string bytes;
    Stamp stamp;
    int opens = 0;
    int open_limit = -1;             // -1: no limit
    std::map<int, Pending> changes;  // by the opening they come before
  };

  std::map<std::string, Input> inputs_;
  int files_made_ = 0;
  std::map<std::string, Stamp>
      first_;  // each input as its first opening found it
  std::vector<size_t> read_sizes_;
  size_t read_limit_ = static_cast<size_t>(-1);
  int read_limit_open_ = 0;  // 0: every opening
  // Returns the name of the file `name` names, links followed.
  std::string Resolve(const std::string& name) const {
    auto link = links_.find(name);
    return link == links_.end() ? name : link->second;
  }

  std::map<std::string, FileProblem> lookup_problems_;
  std::map<std::string, std::string> links_;
  std::set<std::string> held_;
  std::vector<std::string> table_names_;
  std::string stdout_;
  FileProblem lock_problem_ = FileProblem::kNone;
  int read_locks_ = 0;  // held now
  std::vector<std::pair<std::string, bool>> openings_;
  std::set<std::string> no_create_;
  std::set<std::string> bad_close_;
  std::map<std::string, size_t> write_limits_;
  std::map<std::string, std::string> tables_;
  std::map<std::string, std::vector<size_t>> write_sizes_;
  int open_sinks_ = 0;
};

}  // namespace brixnel

#endif  // BRIXNEL_TESTS_MEMORY_FILE_SYSTEM_H_
