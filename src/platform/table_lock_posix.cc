// POSIX table locks: flock on the directory itself.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/handle_io.h"
#include "platform/table_lock.h"

namespace brixnel {

TableLock::~TableLock() {
  if (handle_ >= 0) ::close(static_cast<int>(handle_));  // releases the flock
}

bool TableLock::Acquire() {
  if (handle_ >= 0) return true;
  int fd = OpenRetrying(".", O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  int rc;
  do {
    // A signal handler can interrupt this wait with EINTR; it then starts again.
    rc = ::flock(fd, LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return false;
  }
  // Stored only once the lock is held, so the destructor and a repeated call can go by its sign.
  handle_ = fd;
  return true;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/t" the slash is at 0 and the part before it is empty, hence "/"; "a/b/t" gives "a/b".
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace brixnel
