#include "platform/disk_store.h"

#include <utility>

#include "platform/os_file.h"
#include "platform/output_file.h"
#include "platform/table_lock.h"

namespace brixnel {
namespace {

// A file of the disk. Once emptied, on a file system that writes an
// emptied file back when it is closed, each large write is started on its
// way to the device as soon as it is made: that work is then done by the
// thread that wrote the bytes (a table's writer behind), not all at the
// close by the thread that closes it. On ext4, closing the large file's
// tables took the main thread 13-20 ms of a run's 230-260 ms, and under
// 0.1 ms with the write-back started so; the run took 210 and 211 ms
// against 233 and 231 ms (two copies of each build, 21 alternating rounds,
// the file system settled before each, 15 cores): 0.905-0.935 of the time
// round by round, where the copies of one build differed by 1.01-1.02.
// Other file systems that write an emptied file back at its close (XFS,
// btrfs) were not measured, and elsewhere the written bytes may stay in
// the page cache after the run, which a device as slow as a USB stick
// would then not hold up.
class DiskFile : public StoreFile {
 public:
  // Writes of at least this many bytes are started on their way at once:
  // the writer behind writes 1 MiB blocks, and a file's small writes are
  // left to the close.
  static constexpr size_t kWriteBackFrom = 256 * 1024;

  explicit DiskFile(OsFile file) : file_(std::move(file)) {}

  FileResult<size_t> Read(char* buffer, size_t capacity) override {
    return file_.Read(buffer, capacity);
  }
  size_t Write(const char* data, size_t size) override {
    const size_t written = file_.Write(data, size);
    if (write_back_ && size >= kWriteBackFrom) file_.StartWriteBack();
    return written;
  }
  bool Truncate(uint64_t size) override {
    if (!file_.Truncate(size)) return false;
    write_back_ = size == 0 && file_.IsWrittenBackAtCloseOnceEmptied();
    return true;
  }
  FileResult<FileStamp> Stamp() const override { return file_.Stamp(); }
  bool TryLockExclusive() override { return file_.TryLockExclusive(); }
  bool LockShared(bool wait) override { return file_.LockShared(wait); }
  void Unlock() override { file_.Unlock(); }
  std::unique_ptr<StoreFile> Duplicate() const override {
    OsFile duplicate = file_.Duplicate();
    if (!duplicate.is_open()) return nullptr;
    return std::make_unique<DiskFile>(std::move(duplicate));
  }
  bool Close() override { return file_.Close(); }

 private:
  OsFile file_;
  bool write_back_ = false;  // each large write is started on its way
};

// An output file, which becomes the file only when closed.
class OutputSink : public ByteSink {
 public:
  explicit OutputSink(std::unique_ptr<OutputFile> file)
      : file_(std::move(file)) {}

  size_t Write(const char* data, size_t size) override {
    return file_->Write(data, size);
  }
  bool Close() override { return file_->Commit(); }

 private:
  std::unique_ptr<OutputFile> file_;
};

class DirectoryLock : public HeldLock {
 public:
  TableLock lock;
};

}  // namespace

FileResult<std::unique_ptr<StoreFile>> DiskStore::OpenForReading(
    const std::string& path, FileStamp* stamp) {
  FileResult<OsFile> file = OsFile::OpenRegularForReading(path, stamp);
  if (!file.ok()) return file.problem();
  return std::make_unique<DiskFile>(std::move(file.value()));
}

std::unique_ptr<StoreFile> DiskStore::OpenForWriting(const std::string& path,
                                                     FileStamp* stamp) {
  OsFile file = OsFile::OpenRegularForWriting(path, stamp);
  if (!file.is_open()) return nullptr;
  return std::make_unique<DiskFile>(std::move(file));
}

FileProblem DiskStore::Lookup(const std::string& path, FileStamp* stamp) {
  return OsFile::Lookup(path, stamp);
}

FileResult<FileStamp> DiskStore::StampOfStandardOutput() {
  return OsFile::StampOfStandardOutput();
}

std::unique_ptr<HeldLock> DiskStore::LockTableDirectory() {
  auto held = std::make_unique<DirectoryLock>();
  if (!held->lock.Acquire()) return nullptr;
  return held;
}

FileResult<std::unique_ptr<ByteSink>> DiskStore::CreateReplacement(
    const std::string& path) {
  auto file = std::make_unique<OutputFile>();
  const FileProblem problem = file->Open(path);
  if (problem != FileProblem::kNone) return problem;
  return std::make_unique<OutputSink>(std::move(file));
}

FileResult<std::vector<std::string>> DiskStore::ListDirectory(
    const std::string& directory) {
  return ListDirectoryNames(directory);
}

}  // namespace brixnel
