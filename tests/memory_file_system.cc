#include "memory_file_system.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace brixnel {

class MemoryFileSystem::Source : public ByteSource {
 public:
  Source(Input& input, Stamp expected, const std::vector<size_t>& sizes,
         size_t limit)
      : input_(input),
        opening_(input.opens),
        expected_(expected),
        sizes_(sizes),
        limit_(limit),
        size_(input.bytes.size()) {}

  bool Read(char* buffer, size_t capacity, size_t* got) override {
    *got = 0;
    if (input_.stamp != expected_) {
      problem_ = FileProblem::kChanged;
      return false;
    }
    const std::string& bytes = input_.bytes;
    size_t end = std::min(bytes.size(), limit_);
    // At the injected limit the read fails; at the real end it reports 0.
    if (pos_ == end) {
      if (end == bytes.size()) return true;
      problem_ = FileProblem::kIo;
      return false;
    }
    size_t n = std::min(capacity, end - pos_);
    if (!sizes_.empty()) {
      n = std::min(n, std::max<size_t>(1, sizes_[turn_++ % sizes_.size()]));
    }
    Rewrite& rewrite = input_.rewrite;
    if (rewrite.open == opening_ && pos_ <= rewrite.after) {
      if (pos_ == rewrite.after) {
        input_.bytes = rewrite.bytes;
        rewrite.open = 0;
      } else {
        n = std::min(n, rewrite.after - pos_);  // the change lands there
      }
    }
    std::memcpy(buffer, bytes.data() + pos_, n);
    pos_ += n;
    *got = n;
    return true;
  }
  FileProblem problem() const override { return problem_; }
  uint64_t expected_size() const override { return size_; }

 private:
  Input& input_;
  int opening_;  // which opening of the input this is, from 1
  Stamp expected_;
  const std::vector<size_t>& sizes_;
  size_t limit_;
  size_t size_;  // of the input when it was opened
  size_t pos_ = 0;
  size_t turn_ = 0;
  FileProblem problem_ = FileProblem::kNone;
};

class MemoryFileSystem::Sink : public ByteSink {
 public:
  // Writes the table `name` of `fs`, with the faults `fs` has for it. An
  // output writes a buffer of its own that becomes the table `name` on a
  // successful Close().
  Sink(MemoryFileSystem* fs, std::string name, bool output)
      : fs_(fs),
        name_(std::move(name)),
        output_(output),
        bytes_(output ? &own_ : &fs->tables_[name_]),
        bad_close_(fs->bad_close_.count(name_) != 0) {
    auto limit = fs->write_limits_.find(name_);
    if (limit != fs->write_limits_.end()) limit_ = limit->second;
    ++fs_->open_sinks_;
  }
  ~Sink() override {
    if (!closed_) --fs_->open_sinks_;
  }
  Sink(const Sink&) = delete;
  Sink& operator=(const Sink&) = delete;

  size_t Write(const char* data, size_t size) override {
    size_t room = limit_ - std::min(limit_, bytes_->size());
    size_t taken = std::min(size, room);
    bytes_->append(data, taken);
    fs_->write_sizes_[name_].push_back(size);
    return taken;
  }

  bool Cut(uint64_t size) override {
    if (size < bytes_->size()) bytes_->resize(static_cast<size_t>(size));
    return true;
  }

  bool Close() override {
    --fs_->open_sinks_;
    closed_ = true;
    if (bad_close_) return false;
    if (output_) fs_->tables_[name_] = own_;
    return true;
  }

 private:
  MemoryFileSystem* fs_;
  std::string name_;
  bool output_;
  std::string own_;
  std::string* bytes_;
  bool bad_close_;
  size_t limit_ = static_cast<size_t>(-1);
  bool closed_ = false;
};

class MemoryFileSystem::ReadLock : public HeldLock {
 public:
  explicit ReadLock(MemoryFileSystem* fs) : fs_(fs) { ++fs_->read_locks_; }
  ~ReadLock() override { --fs_->read_locks_; }
  ReadLock(const ReadLock&) = delete;
  ReadLock& operator=(const ReadLock&) = delete;

 private:
  MemoryFileSystem* fs_;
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

void MemoryFileSystem::RewriteInputDuringRead(const std::string& path, int open,
                                              size_t after, std::string bytes) {
  inputs_[path].rewrite = {open, after, std::move(bytes)};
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

std::unique_ptr<ByteSource> MemoryFileSystem::OpenInput(const std::string& path,
                                                        FileProblem* problem) {
  FileProblem why = Lookup(path);
  auto it = inputs_.find(path);
  if (why == FileProblem::kNone && it == inputs_.end()) {
    why = FileProblem::kNotRegular;  // a table of this run, say
  }
  if (why == FileProblem::kNone && it->second.open_limit >= 0 &&
      it->second.opens >= it->second.open_limit) {
    why = FileProblem::kIo;
  }
  if (problem != nullptr) *problem = why;
  if (why != FileProblem::kNone) return nullptr;
  Input& input = it->second;
  auto pending = input.changes.find(input.opens + 1);
  if (pending != input.changes.end()) {
    input.bytes = std::move(pending->second.bytes);
    if (pending->second.change == Change::kRenamedOver) {
      input.stamp = {++files_made_, 0};
    } else if (pending->second.change == Change::kRewritten) {
      ++input.stamp.version;
    }
    input.changes.erase(pending);
  }
  ++input.opens;
  openings_.emplace_back(path, read_locks_ > 0);
  const Stamp& first = first_.emplace(path, input.stamp).first->second;
  const bool limited = read_limit_open_ == 0 || read_limit_open_ == input.opens;
  return std::make_unique<Source>(
      input, first, read_sizes_,
      limited ? read_limit_ : static_cast<size_t>(-1));
}

FileProblem MemoryFileSystem::Lookup(const std::string& path) {
  auto problem = lookup_problems_.find(path);
  if (problem != lookup_problems_.end()) return problem->second;
  return inputs_.count(path) != 0 || tables_.count(path) != 0
             ? FileProblem::kNone
             : FileProblem::kNotFound;
}

std::unique_ptr<ByteSink> MemoryFileSystem::CreateOutput(
    const std::string& path, FileProblem* problem) {
  FileProblem why = inputs_.count(Resolve(path)) != 0 ? FileProblem::kIsInput
                    : no_create_.count(path) != 0     ? FileProblem::kPermission
                                                      : FileProblem::kNone;
  if (problem != nullptr) *problem = why;
  if (why != FileProblem::kNone) return nullptr;
  return std::make_unique<Sink>(this, path, true);
}

std::unique_ptr<ByteSink> MemoryFileSystem::CreateTable(
    const std::string& name) {
  if (no_create_.count(name) != 0 || held_.count(name) != 0) return nullptr;
  const std::string file = Resolve(name);
  if (inputs_.count(file) != 0) return nullptr;
  for (const std::string& other : table_names_) {
    if (other != name && Resolve(other) == file) return nullptr;
  }
  tables_[name].clear();
  return std::make_unique<Sink>(this, name, false);
}

std::unique_ptr<HeldLock> MemoryFileSystem::LockForReading(
    const std::vector<std::string>& /*paths*/, size_t* failed,
    FileProblem* problem) {
  *failed = 0;
  *problem = lock_problem_;
  if (lock_problem_ != FileProblem::kNone) return nullptr;
  return std::make_unique<ReadLock>(this);
}

bool MemoryFileSystem::NamesStandardOutput(const std::string& path) {
  return IsStandardOutput(path);
}

bool MemoryFileSystem::IsStandardOutput(const std::string& path) {
  return !stdout_.empty() && Resolve(stdout_) == Resolve(path);
}

}  // namespace brixnel
