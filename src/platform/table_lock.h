#ifndef BRIXNEL_PLATFORM_TABLE_LOCK_H_
#define BRIXNEL_PLATFORM_TABLE_LOCK_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"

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

// The table locks of several directories taken for reading, so that no run
// writes tables there while they are held (from Acquire() until the object
// is destroyed). POSIX takes the directories' flock shared, so readers do
// not wait for one another; Windows waits for the same named mutex a run
// takes, which is exclusive.
class TableReadLocks : public HeldLock {
 public:
  TableReadLocks() = default;
  ~TableReadLocks() override;
  TableReadLocks(const TableReadLocks&) = delete;
  TableReadLocks& operator=(const TableReadLocks&) = delete;

  // Takes the lock of the directory of each file in `paths` (the part
  // before the last separator, or the current directory), each directory
  // once and all in the order of their device and file id, waiting while a
  // run writes there. Returns false, with the reason in *problem, if a
  // directory cannot be opened or locked; the locks taken are then held
  // until the object is destroyed.
  bool Acquire(const std::vector<std::string>& paths, FileProblem* problem);

 private:
  std::vector<intptr_t> handles_;
};

// Returns the directory of the file `path`: the part before its last
// separator ("/" on POSIX, also "\\" and ":" on Windows), or "." if none.
std::string DirectoryOf(const std::string& path);

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_TABLE_LOCK_H_
