#ifndef BRIXNEL_PLATFORM_TABLE_LOCK_H_
#define BRIXNEL_PLATFORM_TABLE_LOCK_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/file_system.h"
#include "platform/os_file.h"

namespace brixnel {

// The exclusive right to write the tables of the current directory, held
// from Acquire() until the object is destroyed or the process ends (also by
// a signal). Runs in one directory wait for one another here. Nothing is
// created in the directory: POSIX locks the directory itself (flock), and
// Windows takes a named mutex made from the directory's file id.
class TableLock {
 public:
  TableLock() = default;
  ~TableLock();
  TableLock(const TableLock&) = delete;
  TableLock& operator=(const TableLock&) = delete;

  // Waits until the lock is free and takes it; returns false if the
  // platform cannot lock the directory. Taking it again is a no-op.
  bool Acquire();

 private:
  intptr_t handle_ = -1;
};

// Shared locks on table files, taken by a reader (brixdump's checking
// reading) and held from Acquire() until the object is destroyed. A run
// holds each table file's lock exclusively from the moment it starts the
// table until it ends, so while these are held no run writes any of the
// files, and every run that wrote one of them has ended: they are one run's
// tables, whatever names or links lead to them. Readers do not wait for one
// another.
class TableReadLocks : public HeldLock {
 public:
  TableReadLocks() = default;
  TableReadLocks(const TableReadLocks&) = delete;
  TableReadLocks& operator=(const TableReadLocks&) = delete;

  // Opens each of `paths` (links followed) and takes the shared lock of the
  // file, waiting while a run writes it, but never while holding the lock
  // of another: a reader that finds a file taken lets go of all and waits
  // for that one alone, so no run ever waits for a reader that waits for a
  // run. Returns false if a file cannot be opened or locked, with its index
  // in *failed and the reason in *problem.
  bool Acquire(const std::vector<std::string>& paths, size_t* failed,
               FileProblem* problem);
  // Returns the stamp of the file of the `i`-th path, read once all the
  // locks were held.
  const FileStamp& stamp(size_t i) const { return stamps_[i]; }

 private:
  std::vector<OsFile> files_;
  std::vector<FileStamp> stamps_;
};

// How long a run waits for a table file's lock.
struct TableWaits {
  // While readers alone hold it: a dump's checking reading, which a run
  // waits out, but no longer than this, so that a stopped dump cannot hold
  // up a run for ever.
  std::chrono::milliseconds readers{5000};
  // While another run holds it: only a run that has just ended lets go of
  // it this late; a file held longer is one that another run is writing.
  std::chrono::milliseconds writer{250};
};

// Takes the exclusive lock of the table file `file` for a run, waiting as
// `waits` allows; returns false if it is still held then, or if the
// platform cannot lock the file.
bool LockTableForWriting(OsFile* file, const TableWaits& waits = TableWaits());

// Returns the directory of the file `path`: the part before its last
// separator ("/" on POSIX, also "\\" and ":" on Windows), or "." if none.
std::string DirectoryOf(const std::string& path);

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_TABLE_LOCK_H_
