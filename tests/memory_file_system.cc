#include "memory_file_system.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace brixnel {

class MemoryFileSystem::Source : public ByteSource {
 public:
  Source(const Input& input, Stamp expected, const std::vector<size_t>& sizes,
         size_t limit)
      : input_(input),
        bytes_(input.bytes),
        expected_(expected),
        sizes_(sizes),
        limit_(limit) {}

  bool Read(char* buffer, size_t capacity, size_t* got) override {
    *got = 0;
    if (input_.stamp != expected_) return false;
    size_t end = std::min(bytes_.size(), limit_);
    // At the injected limit the read fails; at the real end it reports 0.
    if (pos_ == end) return end == bytes_.size();
    size_t n = std::min(capacity, end - pos_);
    if (!sizes_.empty()) {
      n = std::min(n, std::max<size_t>(1, sizes_[turn_++ % sizes_.size()]));
    }
    std::memcpy(buffer, bytes_.data() + pos_, n);
    pos_ += n;
    *got = n;
    return true;
  }

 private:
  const Input& input_;
  const std::string& bytes_;
  Stamp expected_;
  const std::vector<size_t>& sizes_;
  size_t limit_;
  size_t pos_ = 0;
  size_t turn_ = 0;
};

class MemoryFileSystem::Sink : public ByteSink {
 public:
  // Writes to *bytes. An output (`bytes` null) writes to a buffer of its
  // own that becomes the table `commit_path` of `fs` on a successful Close().
  Sink(std::string* bytes, size_t limit, bool bad_close, int* open_sinks,
       MemoryFileSystem* fs = nullptr, std::string commit_path = "")
      : bytes_(bytes != nullptr ? bytes : &own_),
        limit_(limit),
        bad_close_(bad_close),
        open_sinks_(open_sinks),
        fs_(fs),
        commit_path_(std::move(commit_path)) {
    ++*open_sinks_;
  }
  ~Sink() override {
    if (!closed_) --*open_sinks_;
  }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  size_t Write(const char* data, size_t size) override {
    size_t room = limit_ - std::min(limit_, bytes_->size());
    size_t taken = std::min(size, room);
    bytes_->append(data, taken);
    return taken;
  }

  bool Cut(uint64_t size) override {
    if (size < bytes_->size()) bytes_->resize(static_cast<size_t>(size));
    return true;
  }

  bool Close() override {
    --*open_sinks_;
    closed_ = true;
    if (bad_close_) return false;
    if (fs_ != nullptr) fs_->tables_[commit_path_] = own_;
    return true;
  }

 private:
  std::string own_;
  std::string* bytes_;
  size_t limit_;
  bool bad_close_;
  int* open_sinks_;
  MemoryFileSystem* fs_;
  std::string commit_path_;
  bool closed_ = false;
};

void MemoryFileSystem::SetInput(const std::string& path, std::string bytes) {
  Input& input = inputs_[path];
  input.bytes = std::move(bytes);
  input.stamp = {++files_made_, 0};
}

void MemoryFileSystem::ChangeInputAt(const std::string& path, int open,
                                     Change change, std::string bytes) {
  inputs_[path].changes[open] = {change, std::move(bytes)};
}

void MemoryFileSystem::FailOpenAfter(const std::string& path, int opens) {
  inputs_[path].open_limit = opens;
}

void MemoryFileSystem::FailWriteAfter(const std::string& name, size_t bytes) {
  write_limits_[name] = bytes;
}

bool MemoryFileSystem::HasTable(const std::string& name) const {
  return tables_.count(name) != 0;
}

std::string MemoryFileSystem::Table(const std::string& name) const {
  auto it = tables_.find(name);
  return it == tables_.end() ? std::string() : it->second;
}

std::unique_ptr<ByteSource> MemoryFileSystem::OpenInput(
    const std::string& path) {
  auto it = inputs_.find(path);
  if (it == inputs_.end()) return nullptr;
  Input& input = it->second;
  auto pending = input.changes.find(input.opens + 1);
  if (pending != input.changes.end()) {
    input.bytes = std::move(pending->second.bytes);
    if (pending->second.change == Change::kRenamedOver) {
      input.stamp = {++files_made_, 0};
    } else {
      ++input.stamp.version;
    }
    input.changes.erase(pending);
  }
  if (input.open_limit >= 0 && input.opens >= input.open_limit) return nullptr;
  ++input.opens;
  const Stamp& first = first_.emplace(path, input.stamp).first->second;
  return std::make_unique<Source>(input, first, read_sizes_, read_limit_);
}

bool MemoryFileSystem::Exists(const std::string& path) {
  return inputs_.count(path) != 0 || tables_.count(path) != 0;
}

std::unique_ptr<ByteSink> MemoryFileSystem::CreateOutput(
    const std::string& path) {
  if (no_create_.count(path) != 0 || inputs_.count(path) != 0) return nullptr;
  auto limit = write_limits_.find(path);
  return std::make_unique<Sink>(
      nullptr,
      limit == write_limits_.end() ? static_cast<size_t>(-1) : limit->second,
      bad_close_.count(path) != 0, &open_sinks_, this, path);
}

std::unique_ptr<ByteSink> MemoryFileSystem::CreateTable(
    const std::string& name) {
  if (no_create_.count(name) != 0) return nullptr;
  std::string& bytes = tables_[name];
  bytes.clear();
  auto limit = write_limits_.find(name);
  return std::make_unique<Sink>(
      &bytes,
      limit == write_limits_.end() ? static_cast<size_t>(-1) : limit->second,
      bad_close_.count(name) != 0, &open_sinks_);
}

}  // namespace brixnel
