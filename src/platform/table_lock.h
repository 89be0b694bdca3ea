#ifndef BRIXNEL_PLATFORM_TABLE_LOCK_H_
#define BRIXNEL_PLATFORM_TABLE_LOCK_H_

#include <cstdint>
#include <string>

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

// Returns the directory of the file `path`: the part before its last
// separator ("/" on POSIX, also "\\" and ":" on Windows), or "." if none.
std::string DirectoryOf(const std::string& path);

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_TABLE_LOCK_H_
