// Windows files: handles and file ids as stamps.
#include <windows.h>

#include <exception>
#include <filesystem>
#include <system_error>

#include "platform/handle_io.h"
#include "platform/os_file.h"

namespace brixnel {
namespace {

HANDLE Handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

intptr_t FromHandle(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? -1
                                        : reinterpret_cast<intptr_t>(handle);
}

bool Info(HANDLE handle, BY_HANDLE_FILE_INFORMATION* info) {
  return GetFileInformationByHandle(handle, info) != 0;
}

// Any process may read, write, rename or delete the file while it is open,
// as on POSIX; the run notices a change through the stamp.
constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The reason for a failure whose GetLastError() is `error`.
FileProblem ProblemOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return FileProblem::kNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
      return FileProblem::kPermission;
    case ERROR_CANT_RESOLVE_FILENAME:
      return FileProblem::kLinkLoop;
    default:
      return FileProblem::kIo;
  }
}

}  // namespace

FileResult<OsFile> OsFile::OpenRegularForReading(const std::string& path,
                                                 FileStamp* stamp) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened at all;
  // devices (NUL, CON) and pipes open but are no disk files.
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  OsFile file(FromHandle(handle));
  if (!file.is_open()) {
    DWORD error = GetLastError();
    DWORD attributes = GetFileAttributesA(path.c_str());
    // A directory cannot be opened this way; it reports "access denied".
    return attributes != INVALID_FILE_ATTRIBUTES &&
                   (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0
               ? FileProblem::kIsDirectory
               : ProblemOf(error);
  }
  if (GetFileType(handle) != FILE_TYPE_DISK) return FileProblem::kNotRegular;
  const FileResult<FileStamp> now = file.Stamp();
  if (!now.ok()) return FileProblem::kIo;
  if (!now.value().regular) return FileProblem::kNotRegular;
  *stamp = now.value();
  return file;
}

OsFile OsFile::OpenRegularForWriting(const std::string& path,
                                     FileStamp* stamp) {
  // A device is not even opened, since opening one may act on it; a
  // directory cannot be opened without FILE_FLAG_BACKUP_SEMANTICS. Others
  // may read the table while it is written, but not write it.
  HANDLE handle =
      CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle != INVALID_HANDLE_VALUE) {
    DWORD type = GetFileType(handle);
    CloseHandle(handle);
    if (type != FILE_TYPE_DISK) return OsFile();
  }
  handle = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                       OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  OsFile file(FromHandle(handle));
  if (!file.is_open() || GetFileType(handle) != FILE_TYPE_DISK) {
    return OsFile();
  }
  const FileResult<FileStamp> now = file.Stamp();
  if (!now.ok() || !now.value().regular) return OsFile();
  *stamp = now.value();
  return file;
}

FileResult<FileStamp> OsFile::StampOfStandardOutput() {
  HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  if (out == nullptr || out == INVALID_HANDLE_VALUE) {
    return FileProblem::kNotFound;
  }
  if (GetFileType(out) != FILE_TYPE_DISK) return FileProblem::kNotRegular;
  // Borrowed, not owned: the OsFile must not close standard output.
  OsFile file(reinterpret_cast<intptr_t>(out));
  FileResult<FileStamp> stamp = file.Stamp();
  file.handle_ = kClosed;
  return stamp;
}

FileProblem OsFile::Lookup(const std::string& path, FileStamp* stamp) {
  // Opening the file follows links to their end, as the POSIX stat does;
  // its attributes alone would describe a link itself.
  HANDLE handle =
      CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  OsFile file(FromHandle(handle));
  if (!file.is_open()) return ProblemOf(GetLastError());
  if (stamp == nullptr) return FileProblem::kNone;
  const FileResult<FileStamp> now = file.Stamp();
  if (!now.ok()) return FileProblem::kIo;
  *stamp = now.value();
  return FileProblem::kNone;
}

FileProblem OsFile::ProblemOfLastWriteFailure() {
  DWORD error = GetLastError();
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
      return FileProblem::kNoDirectory;
    case ERROR_WRITE_PROTECT:
      return FileProblem::kReadOnly;
    default:
      return ProblemOf(error);
  }
}

FileResult<size_t> OsFile::Read(char* buffer, size_t capacity) {
  DWORD n = 0;
  DWORD ask = capacity > 0x40000000 ? 0x40000000 : static_cast<DWORD>(capacity);
  if (!ReadFile(Handle(handle_), buffer, ask, &n, nullptr)) {
    return FileProblem::kIo;
  }
  return static_cast<size_t>(n);
}

size_t OsFile::Write(const char* data, size_t size) {
  return WriteAll(Handle(handle_), data, size);
}

bool OsFile::Truncate(uint64_t size) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(size);
  return SetFilePointerEx(Handle(handle_), to, nullptr, FILE_BEGIN) &&
         SetEndOfFile(Handle(handle_));
}

bool OsFile::IsWrittenBackAtCloseOnceEmptied() const { return false; }

void OsFile::StartWriteBack() {}

FileResult<FileStamp> OsFile::Stamp() const {
  BY_HANDLE_FILE_INFORMATION info;
  if (!Info(Handle(handle_), &info)) return FileProblem::kIo;
  FileStamp stamp;
  stamp.device = info.dwVolumeSerialNumber;
  stamp.file =
      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  stamp.size =
      (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  stamp.modified = static_cast<int64_t>(
      (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
      info.ftLastWriteTime.dwLowDateTime);
  stamp.regular = (info.dwFileAttributes &
                   (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
  return stamp;
}

namespace {

// The file's lock is one byte far beyond any table's end, so that the lock,
// which Windows enforces on reads and writes of its range, never stands in
// the way of the table's own bytes.
OVERLAPPED LockPlace() {
  OVERLAPPED where = {};
  where.Offset = 0xFFFFFFFE;
  where.OffsetHigh = 0x7FFFFFFF;
  return where;
}

}  // namespace

bool OsFile::TryLockExclusive() {
  OVERLAPPED where = LockPlace();
  return LockFileEx(Handle(handle_),
                    LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                    0, &where) != 0;
}

bool OsFile::LockShared(bool wait) {
  // The handle is synchronous, so without LOCKFILE_FAIL_IMMEDIATELY the
  // call returns only once the lock is taken.
  OVERLAPPED where = LockPlace();
  return LockFileEx(Handle(handle_), wait ? 0 : LOCKFILE_FAIL_IMMEDIATELY, 0, 1,
                    0, &where) != 0;
}

void OsFile::Unlock() {
  OVERLAPPED where = LockPlace();
  (void)UnlockFileEx(Handle(handle_), 0, 1, 0, &where);
}

OsFile OsFile::Duplicate() const {
  HANDLE copy = INVALID_HANDLE_VALUE;
  HANDLE process = GetCurrentProcess();
  if (!DuplicateHandle(process, Handle(handle_), process, &copy, 0, FALSE,
                       DUPLICATE_SAME_ACCESS)) {
    return OsFile();
  }
  return OsFile(FromHandle(copy));
}

bool OsFile::Close() {
  if (!is_open()) return true;
  BOOL ok = CloseHandle(Handle(handle_));
  handle_ = kClosed;
  return ok != 0;
}

FileResult<std::vector<std::string>> ListDirectoryNames(
    const std::string& directory) {
  std::error_code ec;
  std::filesystem::directory_iterator it(directory.empty() ? "." : directory,
                                         ec);
  const std::filesystem::directory_iterator end;
  if (ec) {
    return ec == std::errc::no_such_file_or_directory ? FileProblem::kNotFound
                                                      : FileProblem::kIo;
  }
  std::vector<std::string> names;
  for (; !ec && it != end; it.increment(ec)) {
    try {
      names.push_back(it->path().filename().string());
    } catch (const std::exception&) {
      continue;
    }
  }
  return names;
}

}  // namespace brixnel
