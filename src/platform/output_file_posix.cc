// POSIX output files: O_TMPFILE and linkat where Linux has them, a fresh
// name and rename elsewhere.
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/handle_io.h"
#include "platform/os_file.h"
#include "platform/output_file.h"
#include "platform/shared_directory.h"
#include "platform/signal_policy.h"
#include "platform/table_lock.h"  // DirectoryOf

namespace brixnel {
namespace {

int Fd(intptr_t handle) { return static_cast<int>(handle); }

// Returns true if the name `at`, whose lstat is `st`, may be followed (a
// link) or written (a file) by this program: always, but in a shared
// directory only when its owner is the program's user or the directory's.
bool MayUse(const std::string& at, const struct stat& st) {
  const FileResult<DirectoryFacts> directory = LookAtDirectoryOf(at);
  return directory.ok() &&
         MayUseName(directory.value(), static_cast<uint32_t>(st.st_uid),
                    ProgramUser());
}

// Returns true if `path` lies in /proc or /dev/fd, where a link names an
// open file.
bool IsOpenFileName(const std::string& path) {
  return path.compare(0, 6, "/proc/") == 0 ||
         path.compare(0, 8, "/dev/fd/") == 0;
}

// Follows the symbolic links that `path` is, to the name they end in (which
// may not exist yet), into *target, with its lstat in *st (st_mode 0 when
// nothing is there). Returns kNone, or why it failed: a loop of links, an
// unreadable link, or a link that another user placed in a shared
// directory. Stops at a link into /proc or /dev/fd, whose links name
// open files (/dev/stderr), not paths, and then sets *magic.
FileProblem FollowLinks(const std::string& path, std::string* target,
                        struct stat* st, bool* magic) {
  *magic = false;
  std::string at = path;
  for (int hops = 0; hops < 40; ++hops) {
    *target = at;
    if (::lstat(at.c_str(), st) != 0) {
      st->st_mode = 0;
      if (errno == ENOENT) return FileProblem::kNone;
      return OsFile::ProblemOfLastWriteFailure();
    }
    if (!S_ISLNK(st->st_mode)) return FileProblem::kNone;
    if (!MayUse(at, *st)) return FileProblem::kPermission;
    char link[PATH_MAX];
    ssize_t n = ::readlink(at.c_str(), link, sizeof link);
    if (n <= 0 || static_cast<size_t>(n) >= sizeof link) {
      return FileProblem::kIo;
    }
    std::string next(link, static_cast<size_t>(n));
    if (IsOpenFileName(at) || IsOpenFileName(next)) {
      *magic = true;
      return FileProblem::kNone;
    }
    if (next[0] != '/' && at.find('/') != std::string::npos) {
      next = DirectoryOf(at) + "/" + next;
    }
    at = next;
  }
  return FileProblem::kLinkLoop;
}

// Opens the file that `path` names for writing, never truncating it;
// returns the descriptor, or -1 with errno set.
int OpenToWrite(const std::string& path, int extra) {
  return OpenRetrying(path.c_str(), O_WRONLY | O_NOCTTY | extra);
}

// Creates a new file of a fresh name beside `target`, named for removal by
// an ending signal from the moment it exists; returns its descriptor and
// stores the name in *name, or returns -1.
int CreateFresh(const std::string& target, std::string* name) {
  for (;;) {
    *name = FreshTemporaryName(target);
    // Held, so that the name is never one to remove while it is another
    // process's file, nor a file of this one while it is not yet one to
    // remove.
    EndingSignalsHeld held;
    if (!RemoveOnEndingSignal(*name)) {
      errno = ENAMETOOLONG;
      return -1;
    }
    int fd =
        OpenRetrying(name->c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOCTTY, 0666);
    if (fd >= 0) return fd;
    ForgetOnEndingSignal();
    if (errno != EEXIST) return -1;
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

// Makes the file `to` hold exactly the bytes of the file `from`, from their
// starts, in blocks; false on failure, which leaves `to` holding part.
bool CopyOver(int from, int to) {
  int rc;
  do {
    rc = ::ftruncate(to, 0);
  } while (rc != 0 && errno == EINTR);
  if (rc != 0 || ::lseek(to, 0, SEEK_SET) != 0) return false;
  std::vector<char> block(1 << 20);
  for (off_t at = 0;;) {
    ssize_t n = ::pread(from, block.data(), block.size(), at);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) return true;
    if (WriteAll(to, block.data(), static_cast<size_t>(n)) !=
        static_cast<size_t>(n)) {
      return false;
    }
    at += n;
  }
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (handle_ >= 0) ::close(Fd(handle_));
  handle_ = -1;
  if (place_ >= 0) ::close(Fd(place_));
  place_ = -1;
  if (!temp_.empty()) {
    // Removed before it is forgotten: a signal in between removes nothing
    // that is not gone already.
    ::unlink(temp_.c_str());
    ForgetOnEndingSignal();
  }
  temp_.clear();
}

FileProblem OutputFile::Open(const std::string& path) {
  struct stat existing;
  bool magic = false;
  const FileProblem followed = FollowLinks(path, &target_, &existing, &magic);
  if (followed != FileProblem::kNone) return followed;
  if (magic) {
    // An open file by name (/dev/stderr, /proc/self/fd/3): written as the
    // open file it is, appended to if it is a regular file, never replaced
    // under the process that opened it.
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
      return OsFile::ProblemOfLastWriteFailure();
    }
    direct_ = true;
    handle_ = OpenToWrite(path, S_ISREG(st.st_mode) ? O_APPEND : 0);
    return handle_ < 0 ? OsFile::ProblemOfLastWriteFailure()
                       : FileProblem::kNone;
  }
  // From here on the target is the end of the links, and nothing opens it
  // following a link: a link put in its place meanwhile (in a shared
  // directory, by anyone) fails the open, and a rename replaces the link.
  existed_ = existing.st_mode != 0;
  if (existed_ && !MayUse(target_, existing)) {
    return FileProblem::kPermission;  // another user's file
  }
  if (existed_ && !S_ISREG(existing.st_mode)) {
    // A device, FIFO or terminal: written as it is, never replaced.
    direct_ = true;
    handle_ = OpenToWrite(target_, O_NOFOLLOW);
    return handle_ < 0 ? OsFile::ProblemOfLastWriteFailure()
                       : FileProblem::kNone;
  }
  if (existed_ && existing.st_nlink > 1) {
    // Held open from now, so that a file that may not be written fails
    // before the text is made, and the copy goes into this very file.
    place_ = OpenToWrite(target_, O_NOFOLLOW);
    struct stat st;
    if (place_ < 0 || ::fstat(Fd(place_), &st) != 0 ||
        st.st_dev != existing.st_dev || st.st_ino != existing.st_ino) {
      return place_ < 0 ? OsFile::ProblemOfLastWriteFailure()
                        : FileProblem::kIo;
    }
  }
  int fd = -1;
#ifdef O_TMPFILE
  fd = OpenRetrying(DirectoryOf(target_).c_str(), O_TMPFILE | O_RDWR, 0666);
  unnamed_ = fd >= 0;
#endif
  if (fd < 0) fd = CreateFresh(target_, &temp_);
  if (fd < 0) return OsFile::ProblemOfLastWriteFailure();
  handle_ = fd;
  if (existed_ && place_ < 0) {
    // The replacement is what the file was: its group and owner where this
    // process may give them (a change of owner may clear set-id bits, so
    // the mode comes after), and its permission bits.
    if (::fchown(fd, existing.st_uid, existing.st_gid) != 0 &&
        ::fchown(fd, static_cast<uid_t>(-1), existing.st_gid) != 0) {
      // Neither can be given: the file keeps this process's owner and group.
    }
    if (::fchmod(fd, existing.st_mode & 07777) != 0) {
      return OsFile::ProblemOfLastWriteFailure();
    }
  }
  return FileProblem::kNone;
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
  if (place_ >= 0) {
    // Every link of the file sees the text: copied over it in place, and
    // the temporary removed (by the destructor) after.
    bool copied = CopyOver(fd, Fd(place_));
    copied = ::close(Fd(place_)) == 0 && copied;
    place_ = -1;
    return copied;
  }
  if (unnamed_ && !existed_ && LinkIn(fd, target_)) {
    handle_ = -1;
    return ::close(fd) == 0;
  }
  // Signals that end a run are held back while the file has a temporary
  // name that no handler knows, so that only SIGKILL (or a crash) can leave
  // that name behind.
  EndingSignalsHeld held;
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
    if (placed) {
      temp_.clear();
      ForgetOnEndingSignal();
    }
  }
  return placed;
}

}  // namespace brixnel
