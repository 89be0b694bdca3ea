#ifndef BRIXNEL_FILES_MEMORY_STORE_H_
#define BRIXNEL_FILES_MEMORY_STORE_H_

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "files/file_store.h"

namespace brixnel {

// Files in memory: byte strings by path, each with an identity and a stamp
// that changes with its content, links between names, and locks that are
// granted unless another open file, or the holder MemoryStore::Hold gives,
// has them. Nothing waits: a lock asked for with waiting that is held is
// refused. Every path is a file name; there are no directories.
class MemoryStore : public FileStore {
 public:
  MemoryStore();
  ~MemoryStore() override;
  MemoryStore(const MemoryStore&) = delete;
  MemoryStore& operator=(const MemoryStore&) = delete;

  // Makes `bytes` the content of the file `path` (links followed): a new
  // file if nothing is there, else the same file with a new stamp.
  void Put(const std::string& path, std::string bytes);
  // Puts a new file holding `bytes` at `path` (links followed), as a rename
  // over it does; files open on the old one keep it.
  void Replace(const std::string& path, std::string bytes);
  // Gives the file `path` the content `bytes`, keeping its stamp, as a
  // change that puts the size and the time back does. False if no file.
  bool Overwrite(const std::string& path, std::string bytes);
  // Makes `name` a link to `target`, which need not exist yet.
  void Link(const std::string& name, const std::string& target);
  // Returns true if a file is at `path`, links followed.
  bool Has(const std::string& path) const;
  // Returns the bytes of the file at `path`, links followed, if there is one.
  std::optional<std::string> Bytes(const std::string& path) const;
  // Returns the bytes of the file at `path` in place, links followed, or
  // null if none: valid until the store next changes that name or file.
  const std::string* View(const std::string& path) const;
  // Returns the names that hold files (not links), sorted.
  std::vector<std::string> Paths() const;
  // Makes standard output the file `path` ("": none the store can see).
  void SetStandardOutput(const std::string& path) { stdout_ = path; }
  // Takes the exclusive lock of the file `path` for someone outside the
  // store's open files, as another process writing it; false if no file.
  bool Hold(const std::string& path);
  // Returns true while an open file holds a shared lock of `path`'s file.
  bool SharedLockHeld(const std::string& path) const;

  FileResult<std::unique_ptr<StoreFile>> OpenForReading(
      const std::string& path, FileStamp* stamp) override;
  std::unique_ptr<StoreFile> OpenForWriting(const std::string& path,
                                            FileStamp* stamp) override;
  FileProblem Lookup(const std::string& path, FileStamp* stamp) override;
  FileResult<FileStamp> StampOfStandardOutput() override;
  // Always granted: one process has the store.
  std::unique_ptr<HeldLock> LockTableDirectory() override;
  FileResult<std::unique_ptr<ByteSink>> CreateReplacement(
      const std::string& path) override;
  // The names of files and links that continue `directory` with no further
  // '/' or '\\'; kNotFound if there are none, as for a missing directory.
  FileResult<std::vector<std::string>> ListDirectory(
      const std::string& directory) override;

 private:
  struct Node;
  class Opening;
  class File;
  class Replacement;

  // Returns the name `path` leads to, links followed, or kLinkLoop.
  FileResult<std::string> Resolve(const std::string& path) const;
  // Returns the file at `path` (links followed), or null.
  std::shared_ptr<Node> Find(const std::string& path) const;
  // Makes a new file of `bytes` at the name `name` (no link).
  std::shared_ptr<Node> Make(const std::string& name, std::string bytes);

  std::map<std::string, std::shared_ptr<Node>> files_;
  std::map<std::string, std::string> links_;
  std::string stdout_;
  uint64_t made_ = 0;  // files made so far: the next identity
};

}  // namespace brixnel

#endif  // BRIXNEL_FILES_MEMORY_STORE_H_
