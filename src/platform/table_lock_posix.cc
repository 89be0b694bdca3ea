// POSIX table locks: flock on the directory itself.
#include <errno.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <utility>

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
    rc = ::flock(fd, LOCK_EX);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0) {
    ::close(fd);
    return false;
  }
  handle_ = fd;
  return true;
}

std::string DirectoryOf(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

TableReadLocks::~TableReadLocks() {
  for (intptr_t handle : handles_) ::close(static_cast<int>(handle));
}

bool TableReadLocks::Acquire(const std::vector<std::string>& paths,
                             FileProblem* problem) {
  // Every directory opened and identified first, then locked in the order
  // of (device, inode): two readers that lock the same two directories take
  // them in the same order, whatever order their paths came in.
  std::vector<std::pair<std::pair<uint64_t, uint64_t>, int>> dirs;
  bool opened = true;
  for (const std::string& path : paths) {
    int fd = OpenRetrying(DirectoryOf(path).c_str(), O_RDONLY | O_DIRECTORY);
    struct stat st;
    if (fd < 0 || ::fstat(fd, &st) != 0) {
      *problem = fd < 0 && (errno == EACCES || errno == EPERM)
                     ? FileProblem::kPermission
                 : fd < 0 && (errno == ENOENT || errno == ENOTDIR)
                     ? FileProblem::kNotFound
                 : fd < 0 && errno == ELOOP ? FileProblem::kLinkLoop
                                            : FileProblem::kIo;
      if (fd >= 0) ::close(fd);
      opened = false;
      break;
    }
    dirs.push_back(
        {{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)},
         fd});
  }
  std::sort(dirs.begin(), dirs.end());
  bool locked = opened;
  for (size_t i = 0; i < dirs.size(); ++i) {
    if (i > 0 && dirs[i].first == dirs[i - 1].first) {
      ::close(dirs[i].second);  // the same directory by another path
      continue;
    }
    handles_.push_back(dirs[i].second);
    if (!locked) continue;
    int rc;
    do {
      rc = ::flock(dirs[i].second, LOCK_SH);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0) {
      *problem = FileProblem::kIo;
      locked = false;
    }
  }
  if (locked) *problem = FileProblem::kNone;
  return locked;
}

}  // namespace brixnel
