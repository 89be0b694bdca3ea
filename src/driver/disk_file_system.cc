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
    if (std::feof(file_)) {  // no second read() just to see the end again
      *got = 0;
      return true;
    }
    *got = std::fread(buffer, 1, capacity, file_);
    return *got > 0 || !std::ferror(file_);
  }

 private:
  std::FILE* file_;
};

class FileSink : public ByteSink {
 public:
  // `resize_path` names a file that was opened in place, holding `old_size`
  // bytes that must not outlive Close(); "" for a file opened empty.
  FileSink(std::FILE* file, std::string resize_path, uintmax_t old_size)
      : file_(file),
        resize_path_(std::move(resize_path)),
        old_size_(old_size) {}
  ~FileSink() override {
    if (file_ != nullptr) std::fclose(file_);
  }
  FileSink(const FileSink&) = delete;
  FileSink& operator=(const FileSink&) = delete;

  bool Write(const char* data, size_t size) override {
    size_t written = std::fwrite(data, 1, size, file_);
    size_ += written;
    return written == size;
  }

  bool Close() override {
    bool ok = std::fflush(file_) == 0 && !std::ferror(file_);
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (!resize_path_.empty() && size_ < old_size_) {
      std::error_code ec;
      std::filesystem::resize_file(resize_path_, size_, ec);
      ok = ok && !ec;
    }
    return ok;
  }

 private:
  std::FILE* file_;
  std::string resize_path_;
  uintmax_t old_size_;
  uintmax_t size_ = 0;
};

}  // namespace

std::unique_ptr<ByteSource> DiskFileSystem::OpenInput(const std::string& path) {
  // Some platforms open a directory for reading and fail only at the first
  // read; it is refused here, before any table is created.
  input_path_ = path;
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return nullptr;
  std::FILE* file = OpenUnbuffered(path, "rb");
  if (file == nullptr) return nullptr;
  return std::make_unique<FileSource>(file);
}

std::unique_ptr<ByteSink> DiskFileSystem::CreateTable(const std::string& name) {
  // Truncating a file on open is costly on some file systems (ext4 frees its
  // blocks and flushes the new data at close), and a table is usually
  // rewritten with much the same bytes. So a small existing table is
  // overwritten from its start and cut to the new length at close instead:
  // the result is the same file as after truncation, also after a failure,
  // and links to the table stay links. Larger tables are truncated at once,
  // where the cost is small beside the run, so that a run killed half-way
  // leaves no old records behind the new ones.
  constexpr uintmax_t kInPlaceLimit = 1 << 20;
  std::error_code ec;
  // A definition file that is itself named like a table (or linked to one)
  // would be destroyed by its own run; the table is refused instead.
  if (!input_path_.empty() &&
      std::filesystem::equivalent(name, input_path_, ec)) {
    return nullptr;
  }
  uintmax_t old_size = 0;
  if (std::filesystem::is_regular_file(name, ec)) {
    old_size = std::filesystem::file_size(name, ec);
    if (!ec && old_size <= kInPlaceLimit) {
      if (std::FILE* file = OpenUnbuffered(name, "r+b")) {
        return std::make_unique<FileSink>(file, name, old_size);
      }
    }
  }
  std::FILE* file = OpenUnbuffered(name, "wb");
  if (file == nullptr) return nullptr;
  return std::make_unique<FileSink>(file, std::string(), 0);
}

}  // namespace brixnel
