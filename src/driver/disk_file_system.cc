#include "driver/disk_file_system.h"

#include <utility>

namespace brixnel {
namespace {

// The definition file, checked against the stamp of its first opening after
// every read: the stamp is taken after the bytes, so bytes of a changed file
// are always caught.
class FileSource : public ByteSource {
 public:
  FileSource(OsFile file, const FileStamp& expected)
      : file_(std::move(file)), expected_(expected) {}

  bool Read(char* buffer, size_t capacity, size_t* got) override {
    *got = 0;
    if (ended_) return true;  // no second read just to see the end again
    size_t n = 0;
    FileStamp now;
    if (!file_.Read(buffer, capacity, &n) || !file_.Stamp(&now) ||
        now != expected_) {
      return false;
    }
    ended_ = n == 0;
    *got = n;
    return true;
  }

 private:
  OsFile file_;
  FileStamp expected_;
  bool ended_ = false;
};

class FileSink : public ByteSink {
 public:
  explicit FileSink(OsFile file) : file_(std::move(file)) {}

  size_t Write(const char* data, size_t size) override {
    return file_.Write(data, size);
  }
  bool Cut(uint64_t size) override { return file_.Truncate(size); }
  bool Close() override { return file_.Close(); }

 private:
  OsFile file_;
};

}  // namespace

std::unique_ptr<ByteSource> DiskFileSystem::OpenInput(const std::string& path) {
  FileStamp stamp;
  OsFile file = OsFile::OpenRegularForReading(path, &stamp);
  if (!file.is_open()) return nullptr;
  if (!have_input_) {
    input_ = stamp;
    have_input_ = true;
  }
  // A later opening that finds another file, or this one changed, is handed
  // out all the same: its first read fails, which the run reports as a read
  // error of the input.
  return std::make_unique<FileSource>(std::move(file), input_);
}

std::unique_ptr<ByteSink> DiskFileSystem::CreateTable(const std::string& name) {
  if (!lock_.Acquire()) return nullptr;
  // Opened without truncation first, so that a table that turns out to be
  // the input (the same file by name or link) is left untouched.
  OsFile file = OsFile::OpenForWriting(name);
  FileStamp stamp;
  if (!file.is_open() || !file.Stamp(&stamp)) return nullptr;
  if (have_input_ && stamp.SameFile(input_)) return nullptr;
  if (stamp.regular && !file.Truncate(0)) return nullptr;
  return std::make_unique<FileSink>(std::move(file));
}

}  // namespace brixnel
