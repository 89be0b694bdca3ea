/*
 * Puts injected faults between the run's file rules and the memory store. FaultStore overrides the
 * store's opens and hands back files and sinks inside wrappers that cut reads and writes short,
 * fail closes or rewrite an input part way. The wrappers keep a plain pointer to the store for
 * faults and counts, so it must outlive them. OpenInput() counts the opening, applies the change
 * due before it, then sets `opening` around the call into RunFiles, so that a Reading made there
 * knows which opening it serves. Outside that call `opening` is 0.
 */
#include "memory_file_system.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace brixnel {

namespace {

// A file of the memory store that the faults below wrap: every call goes
// through to it unless a fault overrides it.
class WrappedFile : public StoreFile {
 public:
  explicit WrappedFile(std::unique_ptr<StoreFile> file)
      : file_(std::move(file)) {}

  FileResult<size_t> Read(char* buffer, size_t capacity) override {
    return file_->Read(buffer, capacity);
  }
  size_t Write(const char* data, size_t size) override {
    return file_->Write(data, size);
  }
  bool Truncate(uint64_t size) override { return file_->Truncate(size); }
  FileResult<FileStamp> Stamp() const override { return file_->Stamp(); }
  bool TryLockExclusive() override { return file_->TryLockExclusive(); }
  bool LockShared(bool wait) override { return file_->LockShared(wait); }
  void Unlock() override { file_->Unlock(); }
  // The duplicate comes from the inner file and is not wrapped again, so calls made through it
  // meet no faults and do not count in open_sinks.
  std::unique_ptr<StoreFile> Duplicate() const override {
    return file_->Duplicate();
  }
  bool Close() override { return file_->Close(); }

 protected:
  // Lends the inner file to the derived classes, whose overrides reach the store through it once
  // their own faults are applied.
  StoreFile* file() { return file_.get(); }

 private:
  std::unique_ptr<StoreFile> file_;
};

}  // namespace

// An input's file, read in the sizes and up to the limit the faults give,
// rewritten in place where a rewrite during this opening is due.
class MemoryFileSystem::FaultStore::Reading : public WrappedFile {
 public:
  // The opening and its limit are fixed here because OpenInput() puts the store's `opening` back
  // to 0 once the open returns. With a read limit of 100 for opening 2, the first opening gets the
  // largest size_t, in effect no limit, and the second gets 100.
  Reading(FaultStore* store, std::unique_ptr<StoreFile> file, std::string path)
      : WrappedFile(std::move(file)),
        store_(store),
        path_(std::move(path)),
        opening_(store->opening),
        limit_(store->read_limit_open == 0 ||
                       store->read_limit_open == store->opening
                   ? store->read_limit
                   : static_cast<size_t>(-1)) {}

  // Shrinks the request by the read limit, the next size in turn and a rewrite still ahead, then
  // reads what is left of it. With a limit of 10 and sizes {4}, a longer input gives 4, 4 and 2
  // bytes, then kIo.
  FileResult<size_t> Read(char* buffer, size_t capacity) override {
    size_t ask = capacity;
    if (position_ >= limit_) {
      // At the injected limit the read fails; at the real end it reports 0.
      const FileResult<FileStamp> now = file()->Stamp();
      if (now.ok() && position_ >= now.value().size) return size_t{0};
      return FileProblem::kIo;
    }
    ask = std::min(ask, limit_ - position_);
    const std::vector<size_t>& sizes = store_->read_sizes;
    if (!sizes.empty()) {
      // A size of 0 counts as 1, since a read of no bytes would look like the end of the input.
      ask = std::min(ask, std::max<size_t>(1, sizes[turn_++ % sizes.size()]));
    }
    auto rewrite = store_->rewrites.find({path_, opening_});
    if (rewrite != store_->rewrites.end() &&
        position_ <= rewrite->second.after) {
      // The rewrite comes before the read that starts at `after`, so bytes up to there are old and
      // those from there on are new. With `after` 10 and position 8, a request for 4 is cut to 2
      // so that the next read starts at 10.
      if (position_ == rewrite->second.after) {
        store_->Overwrite(path_, std::move(rewrite->second.bytes));
        // Erased once used: its bytes are moved out, and position_ would still match if the read
        // below delivered nothing.
        store_->rewrites.erase(rewrite);
      } else {
        ask = std::min(ask, rewrite->second.after - position_);  // lands there
      }
    }
    const FileResult<size_t> read = file()->Read(buffer, ask);
    if (read.ok()) position_ += read.value();
    return read;
  }

 private:
  FaultStore* store_;
  std::string path_;
  int opening_;  // which opening of the input this is, from 1
  size_t limit_;
  size_t position_ = 0;
  // Counts the reads that took a size from the list, so the cycle starts afresh with a new
  // opening.
  size_t turn_ = 0;
};

// A table's file, with the write and close faults of its name; it counts as
// a sink until closed or let go of.
class MemoryFileSystem::FaultStore::Writing : public WrappedFile {
 public:
  Writing(FaultStore* store, std::unique_ptr<StoreFile> file, std::string name)
      : WrappedFile(std::move(file)), store_(store), name_(std::move(name)) {
    ++store_->open_sinks;
  }
  ~Writing() override {
    // Close() has already taken a closed file off the count.
    if (!closed_) --store_->open_sinks;
  }
  Writing(const Writing&) = delete;
  Writing& operator=(const Writing&) = delete;

  // Logs the size asked for, not the size taken, and marks the table written even if nothing fits.
  // The limit is measured against the file's present size: with a limit of 10 and 8 bytes there, a
  // write of 5 takes 2, and the short count tells the caller.
  size_t Write(const char* data, size_t size) override {
    store_->write_sizes[name_].push_back(size);
    store_->written.insert(name_);
    const FileResult<FileStamp> now = file()->Stamp();
    if (!now.ok()) return 0;
    return file()->Write(data,
                         std::min(size, store_->Room(name_, now.value().size)));
  }
  // The name is marked before the fault is looked up, so HasTable() is true even after a refused
  // emptying. Cuts to a size other than 0 are not refused here.
  bool Truncate(uint64_t size) override {
    store_->written.insert(name_);
    if (size == 0 && store_->no_empty.count(name_) != 0) return false;
    return file()->Truncate(size);
  }
  // Call it once, as it takes one off open_sinks. The inner file is closed even when the fault
  // makes the result false, so what was written stays.
  bool Close() override {
    --store_->open_sinks;
    closed_ = true;
    const bool closed = file()->Close();
    return closed && store_->bad_close.count(name_) == 0;
  }

 private:
  FaultStore* store_;
  std::string name_;
  bool closed_ = false;
};

// An output, with the write and close faults of its name: a failed close
// leaves the file as it was.
class MemoryFileSystem::FaultStore::Output : public ByteSink {
 public:
  Output(FaultStore* store, std::unique_ptr<ByteSink> sink, std::string name)
      : store_(store), sink_(std::move(sink)), name_(std::move(name)) {
    ++store_->open_sinks;
  }
  ~Output() override {
    if (!closed_) --store_->open_sinks;
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;

  size_t Write(const char* data, size_t size) override {
    store_->write_sizes[name_].push_back(size);
    // Room is measured from size_, the bytes this sink has taken, not from the file it is to
    // replace.
    const size_t taken =
        sink_->Write(data, std::min(size, store_->Room(name_, size_)));
    size_ += taken;
    return taken;
  }
  // An injected failure returns before the inner sink is closed. The name counts as written only
  // after a close that worked, unlike a table's, which counts from its first write or cut.
  bool Close() override {
    --store_->open_sinks;
    closed_ = true;
    if (store_->bad_close.count(name_) != 0) return false;
    if (!sink_->Close()) return false;
    store_->written.insert(name_);
    return true;
  }

 private:
  FaultStore* store_;
  std::unique_ptr<ByteSink> sink_;
  std::string name_;
  size_t size_ = 0;  // written so far
  bool closed_ = false;
};

size_t MemoryFileSystem::FaultStore::Room(const std::string& name,
                                          uint64_t size) const {
  auto limit = write_limits.find(name);
  if (limit == write_limits.end()) return static_cast<size_t>(-1);
  // The comparison comes first so that the subtraction cannot wrap below zero: with a limit of 10,
  // size 4 leaves 6 and size 12 leaves 0.
  return size >= limit->second ? 0 : limit->second - static_cast<size_t>(size);
}

FileResult<std::unique_ptr<StoreFile>>
MemoryFileSystem::FaultStore::OpenForReading(const std::string& path,
                                             FileStamp* stamp) {
  auto failing = lookup_problems.find(path);
  if (failing != lookup_problems.end()) return failing->second;
  // Opening 0 means that the call did not come through OpenInput(), so the lock fault leaves the
  // openings of inputs alone.
  if (opening == 0 && lock_problem != FileProblem::kNone) return lock_problem;
  FileResult<std::unique_ptr<StoreFile>> file =
      MemoryStore::OpenForReading(path, stamp);
  if (!file.ok()) return file;
  return std::make_unique<Reading>(this, std::move(file.value()), path);
}

std::unique_ptr<StoreFile> MemoryFileSystem::FaultStore::OpenForWriting(
    const std::string& path, FileStamp* stamp) {
  // Either fault gives null, as the result has no room for the problem itself.
  if (lookup_problems.count(path) != 0 || no_create.count(path) != 0) {
    return nullptr;
  }
  std::unique_ptr<StoreFile> file = MemoryStore::OpenForWriting(path, stamp);
  if (file == nullptr) return nullptr;
  return std::make_unique<Writing>(this, std::move(file), path);
}

FileProblem MemoryFileSystem::FaultStore::Lookup(const std::string& path,
                                                 FileStamp* stamp) {
  auto failing = lookup_problems.find(path);
  if (failing != lookup_problems.end()) return failing->second;
  return MemoryStore::Lookup(path, stamp);
}

FileResult<std::unique_ptr<ByteSink>>
MemoryFileSystem::FaultStore::CreateReplacement(const std::string& path) {
  if (no_create.count(path) != 0) return FileProblem::kPermission;
  FileResult<std::unique_ptr<ByteSink>> sink =
      MemoryStore::CreateReplacement(path);
  if (!sink.ok()) return sink;
  return std::make_unique<Output>(this, std::move(sink.value()), path);
}

// A table another run holds is refused at once: the waits are the rule's,
// tested with the disk's locks.
MemoryFileSystem::MemoryFileSystem()
    : files_(&store_, TableWaits{std::chrono::milliseconds(0),
                                 std::chrono::milliseconds(0)}) {}

MemoryFileSystem::~MemoryFileSystem() = default;

void MemoryFileSystem::HoldByAnotherRun(const std::string& name) {
  // A missing table is made as an empty file first; one that exists keeps its bytes.
  if (!store_.Has(name)) store_.Put(name, "");
  store_.Hold(name);
}

void MemoryFileSystem::SetStandardOutput(const std::string& path) {
  if (!store_.Has(path)) store_.Put(path, "");
  store_.SetStandardOutput(path);
}

FileResult<std::unique_ptr<ByteSource>> MemoryFileSystem::OpenInput(
    const std::string& path) {
  Input& input = inputs_[path];
  // With an open limit of 1 the second opening fails. A path whose lookup fails goes on instead,
  // so that the open below reports the problem.
  if (input.open_limit >= 0 && input.opens >= input.open_limit &&
      store_.Lookup(path, nullptr) == FileProblem::kNone) {
    return FileProblem::kIo;
  }
  // `opens` still counts the earlier openings here: before the second it is 1, and the change
  // stored under 2 is due.
  auto pending = input.changes.find(input.opens + 1);
  if (pending != input.changes.end()) {
    std::string bytes = std::move(pending->second.bytes);
    switch (pending->second.change) {
      case Change::kRenamedOver:
        store_.Replace(path, std::move(bytes));
        break;
      case Change::kRewritten:
        store_.Put(path, std::move(bytes));
        break;
      case Change::kRewrittenUnseen:
        store_.Overwrite(path, std::move(bytes));
        break;
    }
    input.changes.erase(pending);
  }
  ++input.opens;
  // Recorded before the open, so it shows the lock state the run arrived with, even if the open
  // then fails.
  openings_.emplace_back(path, store_.SharedLockHeld(path));
  store_.opening = input.opens;
  FileResult<std::unique_ptr<ByteSource>> source = files_.OpenInput(path);
  store_.opening = 0;
  return source;
}

}  // namespace brixnel
