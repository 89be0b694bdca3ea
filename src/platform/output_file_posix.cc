// POSIX output files: O_TMPFILE and linkat where Linux has them, a fresh
// name and rename elsewhere.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "platform/handle_io.h"
#include "platform/output_file.h"
#include "platform/table_lock.h"  // DirectoryOf

namespace brixnel {
namespace {

int Fd(intptr_t handle) { return static_cast<int>(handle); }

// Follows the symbolic links that `path` is, to the file they end in (which
// may not exist yet); false on a loop of links or an unreadable link. Sets
// *magic if a link leads into /proc or /dev/fd, whose links name open files
// (/dev/stdout), not paths.
bool FollowLinks(const std::string& path, std::string* target, bool* magic) {
  *magic = false;
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st;
    if (::lstat(at.c_str(), &st) != 0) {
      *target = at;
      return errno == ENOENT;
    }
    if (!S_ISLNK(st.st_mode)) {
      *target = at;
      return true;
    }
    char link[PATH_MAX];
    ssize_t n = ::readlink(at.c_str(), link, sizeof link);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof link) return false;
    std::string next(link, static_cast<size_t>(n));
    if (next.compare(0, 6, "/proc/") == 0 ||
        next.compare(0, 8, "/dev/fd/") == 0) {
      *magic = true;
    }
    if (next[0] != '/' && at.find('/') != std::string::npos) {
      next = DirectoryOf(at) + "/" + next;
    }
    at = next;
  }
  return false;
}

// Creates a new file of a fresh name beside `target`; returns its descriptor
// and stores the name in *name, or returns -1.
int CreateFresh(const std::string& target, std::string* name) {
  for (;;) {
    *name = FreshTemporaryName(target);
    int fd = OpenRetrying(name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY,
                          0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
}

// Links the unnamed open file `fd` in as `name`; false on failure (errno
// set by the last attempt).
bool LinkIn(int fd, const std::string& name) {
#ifdef O_TMPFILE
  // Through /proc no privilege is needed; AT_EMPTY_PATH needs one.
  std::string proc = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, name.c_str(),
               AT_SYMLINK_FOLLOW) == 0) {
    return true;
  }
  if (errno == EEXIST) return false;
  return ::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0;
#else
  (void)fd;
  (void)name;
  errno = ENOSYS;
  return false;
#endif
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (handle_ >= 0) ::close(Fd(handle_));
  handle_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

bool OutputFile::Open(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
    // A device, FIFO or terminal, by whatever links (/dev/stdout): written
    // as it is, never replaced.
    direct_ = true;
    int fd = OpenRetrying(path.c_str(), O_WRONLY | O_NOCTTY);
    handle_ = fd;
    return fd >= 0;
  }
  struct stat existing;
  bool magic = false;
  if (!FollowLinks(path, &target_, &magic)) return false;
  if (magic && ::stat(path.c_str(), &st) == 0) {
    // Standard output by name, redirected to a file: appended to as the
    // open file it is, not replaced under the shell that opened it.
    direct_ = true;
    int fd = OpenRetrying(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY);
    handle_ = fd;
    return fd >= 0;
  }
  existed_ = ::stat(target_.c_str(), &existing) == 0;
  if (existed_ && !S_ISREG(existing.st_mode)) return false;
  int fd = -1;
#ifdef O_TMPFILE
  fd = OpenRetrying(DirectoryOf(target_).c_str(), O_TMPFILE | O_WRONLY, 0666);
  unnamed_ = fd >= 0;
#endif
  if (fd < 0) fd = CreateFresh(target_, &temp_);
  if (fd < 0) return false;
  handle_ = fd;
  if (existed_) {
    // The replacement is what the file was: its group and owner where this
    // process may give them (a change of owner may clear set-id bits, so
    // the mode comes after), and its permission bits.
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
      // Neither can be given: the file keeps this process's owner and group.
    }
    if (::fchmod(fd, existing.st_mode & 07777) != 0) return false;
  }
  return true;
}

size_t OutputFile::Write(const char* data, size_t size) {
  return WriteAll(Fd(handle_), data, size);
}

bool OutputFile::Commit() {
  int fd = Fd(handle_);
  if (direct_) {
    handle_ = -1;
    return ::close(fd) == 0;
  }
  // No fsync: like the tables, the text is handed to the platform, which is
  // what a run promises; syncing 180 MB of text would double a large dump.
  if (unnamed_ && !existed_ && LinkIn(fd, target_)) {
    handle_ = -1;
    return ::close(fd) == 0;
  }
  // Signals that end a run are held back while the file has a temporary
  // name, so that only SIGKILL (or a crash) can leave that name behind.
  sigset_t ending, before;
  sigemptyset(&ending);
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&ending, sig);
  ::sigprocmask(SIG_BLOCK, &ending, &before);
  bool placed = true;
  if (unnamed_) {
    // Linked under a fresh name and renamed over the target: only a run
    // ended between the two leaves that name behind.
    for (;;) {
      std::string name = FreshTemporaryName(target_);
      if (LinkIn(fd, name)) {
        temp_ = name;
        break;
      }
      if (errno != EEXIST) {
        placed = false;
        break;
      }
    }
  }
  if (placed) {
    handle_ = -1;
    placed = ::close(fd) == 0 && ::rename(temp_.c_str(), target_.c_str()) == 0;
    if (placed) temp_.clear();
  }
  ::sigprocmask(SIG_SETMASK, &before, nullptr);
  return placed;
}

}  // namespace brixnel
