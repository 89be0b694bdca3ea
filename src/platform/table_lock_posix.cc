// POSIX table lock: flock on the current directory itself.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/table_lock.h"

namespace brixnel {

TableLock::~TableLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));  // releases the flock
}

bool TableLock::Acquire() {
  if (handle_ >= 0) return true;
  int fd;
  do {
    fd = ::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return false;
  int rc;
  do {
    rc = ::flock(fd, LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return false;
  }
  handle_ = fd;
  return true;
}

}  // namespace brixnel
