#include "files/run_files.h"

#include <thread>
#include <utility>

namespace brixnel {
namespace {

// The definition file, checked against the stamp of its first opening after
// every read: the stamp is taken after the bytes, so bytes of a changed file
// are always caught.
class CheckedSource : public ByteSource {
 public:
  CheckedSource(std::unique_ptr<StoreFile> file, const FileStamp& expected)
      : file_(std::move(file)), expected_(expected) {}

  FileResult<size_t> Read(char* buffer, size_t capacity) override {
    if (ended_) return size_t{0};  // no second read just to see the end again
    const FileResult<size_t> read = file_->Read(buffer, capacity);
    if (!read.ok()) return FileProblem::kIo;
    const FileResult<FileStamp> now = file_->Stamp();
    if (!now.ok()) return FileProblem::kIo;
    if (now.value() != expected_) return FileProblem::kChanged;
    // A short read that ends at the size the stamp has just confirmed is the
    // end of the file: the read after it could only find nothing, so it is
    // not made (a small file is read with one read and one stamp).
    const size_t n = read.value();
    offset_ += n;
    ended_ = n == 0 || (n < capacity && offset_ == now.value().size);
    return n;
  }
  uint64_t expected_size() const override { return expected_.size; }

 private:
  std::unique_ptr<StoreFile> file_;
  FileStamp expected_;
  uint64_t offset_ = 0;  // bytes read so far
  bool ended_ = false;
};

// A table, written in place.
class TableFile : public CuttableSink {
 public:
  explicit TableFile(std::unique_ptr<StoreFile> file)
      : file_(std::move(file)) {}

  size_t Write(const char* data, size_t size) override {
    return file_->Write(data, size);
  }
  bool Cut(uint64_t size) override { return file_->Truncate(size); }
  bool Close() override { return file_->Close(); }

 private:
  std::unique_ptr<StoreFile> file_;
};

// The shared locks of a reading, held until destroyed.
class ReadLocks : public HeldLock {
 public:
  std::vector<std::unique_ptr<StoreFile>> files;
};

}  // namespace

RunFiles::~RunFiles() = default;

FileResult<std::unique_ptr<ByteSource>> RunFiles::OpenInput(
    const std::string& path) {
  FileStamp stamp;
  FileResult<std::unique_ptr<StoreFile>> file =
      store_->OpenForReading(path, &stamp);
  if (!file.ok()) return file.problem();
  // A later opening that finds another file, or this one changed, is handed
  // out all the same: its first read fails, which the run reports as a read
  // error of the input.
  const FileStamp& first = inputs_.emplace(path, stamp).first->second;
  return std::make_unique<CheckedSource>(std::move(file.value()), first);
}

FileProblem RunFiles::Lookup(const std::string& path) {
  return store_->Lookup(path, nullptr);
}

bool RunFiles::IsInput(const FileStamp& stamp) const {
  for (const auto& input : inputs_) {
    if (stamp.SameFile(input.second)) return true;
  }
  return false;
}

bool RunFiles::LookUpOtherTables(const std::string& name,
                                 std::vector<OtherTable>* others) const {
  for (const std::string& other : table_names_) {
    if (other == name) continue;
    OtherTable found = {&other, false, FileStamp()};
    FileProblem problem = store_->Lookup(other, &found.stamp);
    if (problem != FileProblem::kNone && problem != FileProblem::kNotFound) {
      return false;
    }
    found.found = problem == FileProblem::kNone;
    others->push_back(found);
  }
  return true;
}

bool RunFiles::IsAnotherTable(const std::string& name, const FileStamp& stamp,
                              const std::vector<OtherTable>& others) const {
  for (const auto& table : tables_) {
    if (table.first != name && stamp.SameFile(table.second.stamp)) return true;
  }
  for (const OtherTable& other : others) {
    FileStamp found = other.stamp;
    if (!other.found) {
      // Opening `name` created it, so a name that led nowhere before may be
      // a link to it now; a name that led to a file still leads there, since
      // the open only added a file where a lookup had found nothing.
      FileProblem problem = store_->Lookup(*other.name, &found);
      if (problem == FileProblem::kNotFound) continue;
      if (problem != FileProblem::kNone) return true;  // it might be this file
    }
    if (stamp.SameFile(found)) return true;
  }
  return false;
}

FileSystem::OpenedTable RunFiles::OpenTable(const std::string& name) {
  if (directory_lock_ == nullptr) {
    directory_lock_ = store_->LockTableDirectory();
    if (directory_lock_ == nullptr) return {};
  }
  // The open below creates a missing table, so a table refused because the
  // other table's name cannot be looked up (a loop of links, a directory that
  // may not be entered) is refused before it, not left behind empty.
  std::vector<OtherTable> others;
  if (!LookUpOtherTables(name, &others)) return {};
  // Opened without truncation first, so that a table that turns out to be
  // the input or another table (the same file by name or link), or that
  // another run is writing, is left untouched. The open creates a table that
  // does not exist, so a link between the two table names is seen even when
  // it points at a table not made yet.
  FileStamp stamp;
  std::unique_ptr<StoreFile> file = store_->OpenForWriting(name, &stamp);
  if (file == nullptr) return {};
  if (IsInput(stamp) || IsAnotherTable(name, stamp, others)) return {};
  // The lock goes with the open file, held by its duplicate until the run
  // ends. A run waits for it a moment while another run holds it (a run that
  // ends by a signal releases the directory's lock and its tables' locks one
  // after the other), and a few seconds at most while dumps read it. Dumps
  // wait for nothing while they hold a table, and a run waits for another
  // run's table only a moment, so no arrangement of links can make two runs,
  // or a run and a dump, wait for each other.
  if (!LockTableForWriting(file.get(), waits_)) return {};
  std::unique_ptr<StoreFile> held = file->Duplicate();
  if (held == nullptr) return {};
  tables_[name] = {stamp, std::move(held)};
  return {std::make_unique<TableFile>(std::move(file)), stamp.size};
}

FileResult<std::unique_ptr<ByteSink>> RunFiles::CreateOutput(
    const std::string& path) {
  FileStamp stamp;
  const FileProblem found = store_->Lookup(path, &stamp);
  if (found == FileProblem::kNone && IsInput(stamp)) {
    return FileProblem::kIsInput;
  }
  if (found != FileProblem::kNone && found != FileProblem::kNotFound) {
    return found;  // whether it is an input cannot be known
  }
  return store_->CreateReplacement(path);
}

FileResult<std::unique_ptr<HeldLock>> RunFiles::LockForReading(
    const std::vector<std::string>& paths, size_t* failed) {
  std::vector<FileStamp> stamps;
  FileResult<std::unique_ptr<HeldLock>> locks =
      LockTablesForReading(store_, paths, &stamps, failed);
  if (!locks.ok()) return locks;
  // The locked files become the first openings of their paths, so that
  // reading a path that has come to name another file fails as a change.
  for (size_t i = 0; i < paths.size(); ++i)
    inputs_.emplace(paths[i], stamps[i]);
  return locks;
}

bool RunFiles::NamesStandardOutput(const std::string& path) {
  FileStamp named;
  if (store_->Lookup(path, &named) != FileProblem::kNone) return false;
  const FileResult<FileStamp> out = store_->StampOfStandardOutput();
  return out.ok() && out.value().SameFile(named);
}

bool RunFiles::IsStandardOutput(const std::string& path) {
  auto input = inputs_.find(path);
  if (input == inputs_.end()) return false;
  const FileResult<FileStamp> out = store_->StampOfStandardOutput();
  return out.ok() && out.value().SameFile(input->second);
}

bool LockTableForWriting(StoreFile* file, const TableWaits& waits) {
  // A file that cannot be taken is probed for a shared lock: one that is
  // granted means that only readers hold the file, and is let go of at
  // once. The time a writer holds it is counted from when one was first
  // seen, and starts again when only readers are found.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point writer_seen = start;
  bool writer = false;
  for (;;) {
    if (file->TryLockExclusive()) return true;
    const Clock::time_point now = Clock::now();
    if (file->LockShared(false)) {
      file->Unlock();
      writer = false;
    } else if (!writer) {
      writer = true;
      writer_seen = now;
    }
    if (now - start >= waits.readers) return false;
    if (writer && now - writer_seen >= waits.writer) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

FileResult<std::unique_ptr<HeldLock>> LockTablesForReading(
    FileStore* store, const std::vector<std::string>& paths,
    std::vector<FileStamp>* stamps, size_t* failed) {
  auto locks = std::make_unique<ReadLocks>();
  std::vector<std::unique_ptr<StoreFile>>& files = locks->files;
  for (size_t i = 0; i < paths.size(); ++i) {
    FileStamp stamp;
    FileResult<std::unique_ptr<StoreFile>> file =
        store->OpenForReading(paths[i], &stamp);
    if (!file.ok()) {
      *failed = i;
      return file.problem();
    }
    files.push_back(std::move(file.value()));
  }
  // All or none: a file that is taken makes the reader let go of the others
  // and wait for that file alone, then try the others again without waiting.
  // The same file by two paths is locked twice, which shared locks allow.
  size_t waited = paths.size();  // the file last waited for, already held
  for (;;) {
    size_t taken = paths.size();
    for (size_t i = 0; i < files.size(); ++i) {
      if (i != waited && !files[i]->LockShared(false)) {
        taken = i;
        break;
      }
    }
    if (taken == paths.size()) break;
    for (auto& file : files) file->Unlock();
    if (!files[taken]->LockShared(true)) {
      *failed = taken;
      return FileProblem::kIo;
    }
    waited = taken;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    const FileResult<FileStamp> stamp = files[i]->Stamp();
    if (!stamp.ok()) {
      *failed = i;
      return FileProblem::kIo;
    }
    stamps->push_back(stamp.value());
  }
  return std::unique_ptr<HeldLock>(std::move(locks));
}

}  // namespace brixnel
