#include "platform/disk_file_system.h"

#include <utility>

#include "platform/output_file.h"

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
    if (!file_.Read(buffer, capacity, &n) || !file_.Stamp(&now)) {
      problem_ = FileProblem::kIo;
      return false;
    }
    if (now != expected_) {
      problem_ = FileProblem::kChanged;
      return false;
    }
    // A short read that ends at the size the stamp has just confirmed is the
    // end of the file: the read after it could only find nothing, so it is
    // not made (a small file is read with one read and one stamp).
    offset_ += n;
    ended_ = n == 0 || (n < capacity && offset_ == now.size);
    *got = n;
    return true;
  }
  FileProblem problem() const override { return problem_; }
  uint64_t expected_size() const override { return expected_.size; }

 private:
  OsFile file_;
  FileStamp expected_;
  uint64_t offset_ = 0;  // bytes read so far
  bool ended_ = false;
  FileProblem problem_ = FileProblem::kNone;
};

// A table, written in place.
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

// An output file, which becomes the file only when closed.
class OutputSink : public ByteSink {
 public:
  explicit OutputSink(std::unique_ptr<OutputFile> file)
      : file_(std::move(file)) {}

  size_t Write(const char* data, size_t size) override {
    return file_->Write(data, size);
  }
  bool Cut(uint64_t /*size*/) override { return false; }
  bool Close() override { return file_->Commit(); }

 private:
  std::unique_ptr<OutputFile> file_;
};

}  // namespace

std::unique_ptr<ByteSource> DiskFileSystem::OpenInput(const std::string& path,
                                                      FileProblem* problem) {
  FileStamp stamp;
  FileProblem why = FileProblem::kNone;
  OsFile file = OsFile::OpenRegularForReading(path, &stamp, &why);
  if (problem != nullptr) *problem = why;
  if (!file.is_open()) return nullptr;
  // A later opening that finds another file, or this one changed, is handed
  // out all the same: its first read fails, which the run reports as a read
  // error of the input.
  const FileStamp& first = inputs_.emplace(path, stamp).first->second;
  return std::make_unique<FileSource>(std::move(file), first);
}

FileProblem DiskFileSystem::Lookup(const std::string& path) {
  return OsFile::Lookup(path);
}

bool DiskFileSystem::IsInput(const FileStamp& stamp) const {
  for (const auto& input : inputs_) {
    if (stamp.SameFile(input.second)) return true;
  }
  return false;
}

bool DiskFileSystem::LookUpOtherTables(const std::string& name,
                                       std::vector<OtherTable>* others) const {
  for (const std::string& other : table_names_) {
    if (other == name) continue;
    OtherTable found = {&other, false, FileStamp()};
    FileProblem problem = OsFile::Lookup(other, &found.stamp);
    if (problem != FileProblem::kNone && problem != FileProblem::kNotFound) {
      return false;
    }
    found.found = problem == FileProblem::kNone;
    others->push_back(found);
  }
  return true;
}

bool DiskFileSystem::IsAnotherTable(
    const std::string& name, const FileStamp& stamp,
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
      FileProblem problem = OsFile::Lookup(*other.name, &found);
      if (problem == FileProblem::kNotFound) continue;
      if (problem != FileProblem::kNone) return true;  // it might be this file
    }
    if (stamp.SameFile(found)) return true;
  }
  return false;
}

std::unique_ptr<ByteSink> DiskFileSystem::CreateTable(const std::string& name) {
  if (!lock_.Acquire()) return nullptr;
  // The open below creates a missing table, so a table refused because the
  // other table's name cannot be looked up (a loop of links, a directory that
  // may not be entered) is refused before it, not left behind empty.
  std::vector<OtherTable> others;
  if (!LookUpOtherTables(name, &others)) return nullptr;
  // Opened without truncation first, so that a table that turns out to be
  // the input or another table (the same file by name or link), or that
  // another run is writing, is left untouched. The open creates a table that
  // does not exist, so a link between the two table names is seen even when
  // it points at a table not made yet.
  FileStamp stamp;
  OsFile file = OsFile::OpenRegularForWriting(name, &stamp);
  if (!file.is_open()) return nullptr;
  if (IsInput(stamp) || IsAnotherTable(name, stamp, others)) return nullptr;
  // The lock goes with the open file, held by its duplicate until the run
  // ends. A run waits for it a moment while another run holds it (a run that
  // ends by a signal releases the directory's lock and its tables' locks one
  // after the other), and a few seconds at most while dumps read it. Dumps
  // wait for nothing while they hold a table, and a run waits for another
  // run's table only a moment, so no arrangement of links can make two runs,
  // or a run and a dump, wait for each other.
  if (!LockTableForWriting(&file)) return nullptr;
  OsFile held = file.Duplicate();
  if (!held.is_open() || !file.Truncate(0)) return nullptr;
  tables_[name] = {stamp, std::move(held)};
  return std::make_unique<FileSink>(std::move(file));
}

std::unique_ptr<ByteSink> DiskFileSystem::CreateOutput(const std::string& path,
                                                       FileProblem* problem) {
  FileProblem why = FileProblem::kNone;
  FileStamp stamp;
  const FileProblem found = OsFile::Lookup(path, &stamp);
  if (found == FileProblem::kNone && IsInput(stamp)) {
    why = FileProblem::kIsInput;
  } else if (found != FileProblem::kNone && found != FileProblem::kNotFound) {
    why = found;  // whether it is an input cannot be known
  }
  std::unique_ptr<OutputFile> file;
  if (why == FileProblem::kNone) {
    file = std::make_unique<OutputFile>();
    if (!file->Open(path, &why)) file.reset();
  }
  if (problem != nullptr) *problem = why;
  if (file == nullptr) return nullptr;
  return std::make_unique<OutputSink>(std::move(file));
}

std::unique_ptr<HeldLock> DiskFileSystem::LockForReading(
    const std::vector<std::string>& paths, size_t* failed,
    FileProblem* problem) {
  auto locks = std::make_unique<TableReadLocks>();
  if (!locks->Acquire(paths, failed, problem)) return nullptr;
  // The locked files become the first openings of their paths, so that
  // reading a path that has come to name another file fails as a change.
  for (size_t i = 0; i < paths.size(); ++i) {
    inputs_.emplace(paths[i], locks->stamp(i));
  }
  return locks;
}

bool DiskFileSystem::NamesStandardOutput(const std::string& path) {
  FileStamp named;
  FileStamp out;
  return OsFile::Lookup(path, &named) == FileProblem::kNone &&
         OsFile::StampOfStandardOutput(&out) && out.SameFile(named);
}

bool DiskFileSystem::IsStandardOutput(const std::string& path) {
  auto input = inputs_.find(path);
  FileStamp out;
  return input != inputs_.end() && OsFile::StampOfStandardOutput(&out) &&
         out.SameFile(input->second);
}

}  // namespace brixnel
