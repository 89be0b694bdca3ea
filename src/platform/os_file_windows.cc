// Windows files: handles and file ids as stamps.
#include <windows.h>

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

}  // namespace

OsFile OsFile::OpenRegularForReading(const std::string& path,
                                     FileStamp* stamp) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened at all;
  // devices (NUL, CON) and pipes open but are no disk files.
  HANDLE handle = CreateFileA(path.c_str(), GENERIC_READ, kShareAll, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  OsFile file(FromHandle(handle));
  if (!file.is_open()) return file;
  if (GetFileType(handle) != FILE_TYPE_DISK || !file.Stamp(stamp) ||
      !stamp->regular) {
    return OsFile();
  }
  return file;
}

OsFile OsFile::OpenForWriting(const std::string& path) {
  HANDLE handle =
      CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  return OsFile(FromHandle(handle));
}

OsFile OsFile::CreateNew(const std::string& path) {
  HANDLE handle =
      CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                  CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  return OsFile(FromHandle(handle));
}

bool OsFile::StampOfPath(const std::string& path, FileStamp* stamp) {
  HANDLE handle =
      CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                  FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  OsFile file(FromHandle(handle));
  return file.is_open() && file.Stamp(stamp);
}

bool OsFile::Exists(const std::string& path) {
  return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool OsFile::Rename(const std::string& from, const std::string& to) {
  return MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0;
}

bool OsFile::Remove(const std::string& path) {
  return DeleteFileA(path.c_str()) != 0;
}

bool OsFile::Read(char* buffer, size_t capacity, size_t* got) {
  DWORD n = 0;
  DWORD ask = capacity > 0x40000000 ? 0x40000000 : static_cast<DWORD>(capacity);
  BOOL ok = ReadFile(Handle(handle_), buffer, ask, &n, nullptr);
  *got = ok ? n : 0;
  return ok != 0;
}

size_t OsFile::Write(const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    size_t left = size - done;
    DWORD ask = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
    DWORD n = 0;
    if (!WriteFile(Handle(handle_), data + done, ask, &n, nullptr) || n == 0) {
      break;
    }
    done += n;
  }
  return done;
}

bool OsFile::Truncate(uint64_t size) {
  LARGE_INTEGER to;
  to.QuadPart = static_cast<LONGLONG>(size);
  return SetFilePointerEx(Handle(handle_), to, nullptr, FILE_BEGIN) &&
         SetEndOfFile(Handle(handle_));
}

bool OsFile::Stamp(FileStamp* stamp) const {
  BY_HANDLE_FILE_INFORMATION info;
  if (!Info(Handle(handle_), &info)) return false;
  stamp->device = info.dwVolumeSerialNumber;
  stamp->file =
      (static_cast<uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  stamp->size =
      (static_cast<uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  stamp->modified = static_cast<int64_t>(
      (static_cast<uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) |
      info.ftLastWriteTime.dwLowDateTime);
  stamp->regular = (info.dwFileAttributes &
                    (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
  return true;
}

bool OsFile::Close() {
  if (!is_open()) return true;
  BOOL ok = CloseHandle(Handle(handle_));
  handle_ = kClosed;
  return ok != 0;
}

}  // namespace brixnel
