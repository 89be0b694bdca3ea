// POSIX files: descriptors and fstat stamps.
#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#ifdef __linux__
#include <linux/magic.h>
#include <sys/vfs.h>
#endif

#include "platform/handle_io.h"
#include "platform/os_file.h"
#include "platform/shared_directory.h"
#include "platform/table_lock.h"  // DirectoryOf

namespace brixnel {
namespace {

int Fd(intptr_t handle) { return static_cast<int>(handle); }

// How a directory is opened to be searched: where O_PATH exists, without
// needing the right to read it (a drop box of mode 1733 may be entered).
#ifdef O_PATH
constexpr int kDirectoryToSearch = O_PATH | O_DIRECTORY;
#else
constexpr int kDirectoryToSearch = O_RDONLY | O_DIRECTORY;
#endif

FileStamp StampOf(const struct stat& st) {
  FileStamp stamp;
  stamp.device = static_cast<uint64_t>(st.st_dev);
  stamp.file = static_cast<uint64_t>(st.st_ino);
  stamp.size = static_cast<uint64_t>(st.st_size);
  stamp.modified =
      static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  stamp.regular = S_ISREG(st.st_mode);
  return stamp;
}

// The reason for a failure whose errno is `error`.
FileProblem ProblemOf(int error) {
  switch (error) {
    case ENOENT:
    case ENOTDIR:  // a file where a directory was expected: nothing there
      return FileProblem::kNotFound;
    case EACCES:
    case EPERM:
      return FileProblem::kPermission;
    case EISDIR:
      return FileProblem::kIsDirectory;
    case ELOOP:
      return FileProblem::kLinkLoop;
    default:
      return FileProblem::kIo;
  }
}

// The reason a file of mode `mode` cannot be read as a definition file or
// table, or kNone for a regular file.
FileProblem KindProblem(mode_t mode) {
  if (S_ISREG(mode)) return FileProblem::kNone;
  return S_ISDIR(mode) ? FileProblem::kIsDirectory : FileProblem::kNotRegular;
}

}  // namespace

FileResult<OsFile> OsFile::OpenRegularForReading(const std::string& path,
                                                 FileStamp* stamp) {
  // A FIFO would block the open until a writer came, and a device may act on
  // being opened, so the kind is checked by name first; then again on the
  // open descriptor, which is what is read, whatever the name means by now.
  // O_NONBLOCK keeps the open itself from waiting should the name have
  // become a FIFO in between; it changes nothing for a regular file.
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return ProblemOf(errno);
  if (KindProblem(st.st_mode) != FileProblem::kNone) {
    return KindProblem(st.st_mode);
  }
  int fd = OpenRetrying(path.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return ProblemOf(errno);
  OsFile file(fd);
  if (::fstat(fd, &st) != 0) return FileProblem::kIo;
  if (KindProblem(st.st_mode) != FileProblem::kNone) {
    return KindProblem(st.st_mode);
  }
  *stamp = StampOf(st);
  return file;
}

OsFile OsFile::OpenRegularForWriting(const std::string& path,
                                     FileStamp* stamp) {
  const FileResult<DirectoryFacts> directory = LookAtDirectoryOf(path);
  if (directory.ok() && IsShared(directory.value())) {
    return OpenInSharedDirectory(path, stamp);
  }
  // A device is not even opened, since opening one may act on it. Should the
  // name become something else before the open, O_NONBLOCK keeps a FIFO from
  // waiting (without a reader the open fails), and the descriptor is checked.
  struct stat st;
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return OsFile();
  int fd = OpenRetrying(path.c_str(),
                        O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd < 0) return OsFile();
  OsFile file(fd);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return OsFile();
  *stamp = StampOf(st);
  return file;
}

OsFile OsFile::OpenInSharedDirectory(const std::string& path,
                                     FileStamp* stamp) {
  // Everything goes through the directory's descriptor, so the directory
  // judged is the one used. A link is judged by its own owner before it is
  // followed; a name that is no link is opened with O_NOFOLLOW, so that a
  // link put in its place meanwhile fails the open instead of being
  // followed; and the file opened is judged by its owner before a byte of
  // it changes (the caller truncates it only later).
  const size_t slash = path.rfind('/');
  const std::string base =
      slash == std::string::npos ? path : path.substr(slash + 1);
  OsFile directory(OpenRetrying(DirectoryOf(path).c_str(), kDirectoryToSearch));
  if (!directory.is_open()) return OsFile();
  const FileResult<DirectoryFacts> looked =
      LookAtDirectory(Fd(directory.handle_));
  if (!looked.ok()) return OsFile();
  const DirectoryFacts& facts = looked.value();
  const int dir = Fd(directory.handle_);
  const uint32_t user = ProgramUser();
  int flags = O_WRONLY | O_CREAT | O_NOCTTY | O_NONBLOCK | O_CLOEXEC;
  struct stat st;
  bool through_link = false;
  if (::fstatat(dir, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) {
      if (!MayUseName(facts, static_cast<uint32_t>(st.st_uid), user)) {
        return OsFile();  // another user's link: not followed
      }
      through_link = true;
      if (::fstatat(dir, base.c_str(), &st, 0) == 0 && !S_ISREG(st.st_mode)) {
        return OsFile();
      }
    } else if (!S_ISREG(st.st_mode) ||
               !MayUseName(facts, static_cast<uint32_t>(st.st_uid), user)) {
      return OsFile();
    }
  }
  if (!through_link) flags |= O_NOFOLLOW;
  int fd;
  do {
    fd = ::openat(dir, base.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return OsFile();
  OsFile file(fd);
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return OsFile();
  if (!through_link &&
      !MayUseName(facts, static_cast<uint32_t>(st.st_uid), user)) {
    return OsFile();
  }
  *stamp = StampOf(st);
  return file;
}

FileResult<FileStamp> OsFile::StampOfStandardOutput() {
  struct stat st;
  if (::fstat(STDOUT_FILENO, &st) != 0) return FileProblem::kIo;
  return StampOf(st);
}

FileProblem OsFile::Lookup(const std::string& path, FileStamp* stamp) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return ProblemOf(errno);
  if (stamp != nullptr) *stamp = StampOf(st);
  return FileProblem::kNone;
}

FileProblem OsFile::ProblemOfLastWriteFailure() {
  switch (errno) {
    case ENOENT:
    case ENOTDIR:
      return FileProblem::kNoDirectory;
    case EROFS:
      return FileProblem::kReadOnly;
    default:
      return ProblemOf(errno);
  }
}

FileResult<size_t> OsFile::Read(char* buffer, size_t capacity) {
  ssize_t n;
  do {
    n = ::read(Fd(handle_), buffer, capacity);
  } while (n < 0 && errno == EINTR);
  if (n < 0) return FileProblem::kIo;
  return static_cast<size_t>(n);
}

size_t OsFile::Write(const char* data, size_t size) {
  return WriteAll(Fd(handle_), data, size);
}

bool OsFile::Truncate(uint64_t size) {
  int rc;
  do {
    rc = ::ftruncate(Fd(handle_), static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool OsFile::IsWrittenBackAtCloseOnceEmptied() const {
#ifdef __linux__
  struct statfs fs;
  return ::fstatfs(Fd(handle_), &fs) == 0 && fs.f_type == EXT4_SUPER_MAGIC;
#else
  return false;
#endif
}

void OsFile::StartWriteBack() {
#ifdef __linux__
  // Offset 0 and size 0: the whole file. Only a failure to start is
  // possible, and the write-back at the close then still happens.
  (void)::sync_file_range(Fd(handle_), 0, 0, SYNC_FILE_RANGE_WRITE);
#endif
}

FileResult<FileStamp> OsFile::Stamp() const {
  struct stat st;
  if (::fstat(Fd(handle_), &st) != 0) return FileProblem::kIo;
  return StampOf(st);
}

bool OsFile::TryLockExclusive() {
  int rc;
  do {
    rc = ::flock(Fd(handle_), LOCK_EX | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

bool OsFile::LockShared(bool wait) {
  int rc;
  do {
    rc = ::flock(Fd(handle_), wait ? LOCK_SH : LOCK_SH | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}

void OsFile::Unlock() { (void)::flock(Fd(handle_), LOCK_UN); }

OsFile OsFile::Duplicate() const {
  int fd = ::fcntl(Fd(handle_), F_DUPFD_CLOEXEC, 0);
  return fd < 0 ? OsFile() : OsFile(fd);
}

bool OsFile::Close() {
  if (!is_open()) return true;
  // close() is not retried after EINTR: the descriptor is gone either way.
  int rc = ::close(Fd(handle_));
  handle_ = kClosed;
  return rc == 0;
}

FileResult<std::vector<std::string>> ListDirectoryNames(
    const std::string& directory) {
  // opendir() rather than std::filesystem, whose paths bring the C++
  // library's locales into the static program: a megabyte, and a small
  // run's start a fifth slower.
  DIR* listing = ::opendir(directory.empty() ? "." : directory.c_str());
  if (listing == nullptr) {
    return errno == ENOENT ? FileProblem::kNotFound : FileProblem::kIo;
  }
  std::vector<std::string> names;
  while (const struct dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  return names;
}

}  // namespace brixnel
