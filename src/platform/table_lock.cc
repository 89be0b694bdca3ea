// The locks on table files, over the platform's file locks.
#include "platform/table_lock.h"

#include <thread>

namespace brixnel {

bool TableReadLocks::Acquire(const std::vector<std::string>& paths,
                             size_t* failed, FileProblem* problem) {
  for (size_t i = 0; i < paths.size(); ++i) {
    FileStamp stamp;
    files_.push_back(OsFile::OpenRegularForReading(paths[i], &stamp, problem));
    if (!files_.back().is_open()) {
      *failed = i;
      return false;
    }
  }
  // All or none: a file that is taken makes the reader let go of the others
  // and wait for that file alone, then try the others again without waiting.
  // The same file by two paths is locked twice, which shared locks allow.
  size_t waited = paths.size();  // the file last waited for, already held
  for (;;) {
    size_t taken = paths.size();
    for (size_t i = 0; i < files_.size(); ++i) {
      if (i != waited && !files_[i].LockShared(false)) {
        taken = i;
        break;
      }
    }
    if (taken == paths.size()) break;
    for (OsFile& file : files_) file.Unlock();
    if (!files_[taken].LockShared(true)) {
      *failed = taken;
      *problem = FileProblem::kIo;
      return false;
    }
    waited = taken;
  }
  for (size_t i = 0; i < files_.size(); ++i) {
    stamps_.emplace_back();
    if (!files_[i].Stamp(&stamps_.back())) {
      *failed = i;
      *problem = FileProblem::kIo;
      return false;
    }
  }
  *problem = FileProblem::kNone;
  return true;
}

bool LockTableForWriting(OsFile* file, const TableWaits& waits) {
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

}  // namespace brixnel
