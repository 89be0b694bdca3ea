#ifndef BRIXNEL_PLATFORM_DISK_STORE_H_
#define BRIXNEL_PLATFORM_DISK_STORE_H_

#include <memory>
#include <string>
#include <vector>

#include "files/file_store.h"

namespace brixnel {

// The platform's files as a store: binary on every platform, the table
// directory's lock a flock on POSIX and a named mutex on Windows, the table
// files' locks the platform's own (flock, byte ranges), and an output
// written beside its file and put in its place when complete (OutputFile).
// Where others may place names (a sticky directory writable by all),
// another user's link is not followed and another user's file not written.
class DiskStore : public FileStore {
 public:
  FileResult<std::unique_ptr<StoreFile>> OpenForReading(
      const std::string& path, FileStamp* stamp) override;
  std::unique_ptr<StoreFile> OpenForWriting(const std::string& path,
                                            FileStamp* stamp) override;
  FileProblem Lookup(const std::string& path, FileStamp* stamp) override;
  FileResult<FileStamp> StampOfStandardOutput() override;
  std::unique_ptr<HeldLock> LockTableDirectory() override;
  FileResult<std::unique_ptr<ByteSink>> CreateReplacement(
      const std::string& path) override;
  // A name this code page cannot spell is left out: it cannot be opened
  // either.
  FileResult<std::vector<std::string>> ListDirectory(
      const std::string& directory) override;
};

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_DISK_STORE_H_
