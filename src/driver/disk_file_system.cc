#include "driver/disk_file_system.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

namespace brixnel {
namespace {

// The reader and the table writers hand over large blocks themselves, so the
// streams are unbuffered: no second copy, and a failing write is seen at the
// call that made it.
std::FILE* OpenUnbuffered(const std::string& path, const char* mode) {
  std::FILE* file = std::fopen(path.c_str(), mode);
  if (file != nullptr) std::setvbuf(file, nullptr, _IONBF, 0);
  return file;
}

class FileSource : public ByteSource {
 public:
  explicit FileSource(std::FILE* file) : file_(file) {}
  ~FileSource() override { std::fclose(file_); }
  FileSource(const FileSource&) = delete;
  FileSource& operator=(const FileSource&) = delete;

  bool Read(char* buffer, size_t capacity, size_t* got) override {
    *got = std::fread(buffer, 1, capacity, file_);
    return *got > 0 || !std::ferror(file_);
  }

 private:
  std::FILE* file_;
};

class FileSink : public ByteSink {
 public:
  explicit FileSink(std::FILE* file) : file_(file) {}
  ~FileSink() override {
    if (file_ != nullptr) std::fclose(file_);
  }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  bool Write(const char* data, size_t size) override {
    return std::fwrite(data, 1, size, file_) == size;
  }

  bool Close() override {
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    return ok;
  }

 private:
  std::FILE* file_;
};

}  // namespace

std::unique_ptr<ByteSource> DiskFileSystem::OpenInput(const std::string& path) {
  // Some platforms open a directory for reading and fail only at the first
  // read; it is refused here, before any table is created.
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return nullptr;
  std::FILE* file = OpenUnbuffered(path, "rb");
  if (file == nullptr) return nullptr;
  return std::make_unique<FileSource>(file);
}

std::unique_ptr<ByteSink> DiskFileSystem::CreateTable(const std::string& name) {
  std::FILE* file = OpenUnbuffered(name, "wb");
  if (file == nullptr) return nullptr;
  return std::make_unique<FileSink>(file);
}

}  // namespace brixnel
