// Windows table locks: a named mutex made from the directory's file id.
#include <windows.h>

#include <cstdio>
#include <string>

#include "files/byte_stream.h"
#include "platform/table_lock.h"

namespace brixnel {
namespace {

// The identity of a directory: its volume and file id, which every path to
// it (drive letter, share, junction) shares.
struct DirectoryId {
  unsigned long volume = 0;
  unsigned long high = 0;
  unsigned long low = 0;
};

// Returns the identity of the directory `dir`, or why it cannot be opened.
FileResult<DirectoryId> Identify(const std::string& dir) {
  HANDLE handle = CreateFileA(
      dir.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    return error == ERROR_ACCESS_DENIED ? FileProblem::kPermission
           : error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? FileProblem::kNotFound
               : FileProblem::kIo;
  }
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!known) return FileProblem::kIo;
  DirectoryId id;
  id.volume = info.dwVolumeSerialNumber;
  id.high = info.nFileIndexHigh;
  id.low = info.nFileIndexLow;
  return id;
}

// Waits for and takes the table mutex of the directory `id`; returns its
// handle, or null on failure.
HANDLE TakeMutex(const DirectoryId& id) {
  char name[80];
  std::snprintf(name, sizeof name, "Local\\brixnel-tables-%08lx-%08lx%08lx",
                id.volume, id.high, id.low);
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
  if (mutex == nullptr) return nullptr;
  DWORD wait = WaitForSingleObject(mutex, INFINITE);
  // An abandoned mutex is taken over: its holder ended without releasing it.
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return nullptr;
  }
  return mutex;
}

void Release(intptr_t handle) {
  ReleaseMutex(reinterpret_cast<HANDLE>(handle));
  CloseHandle(reinterpret_cast<HANDLE>(handle));
}

}  // namespace

TableLock::~TableLock() {
  if (handle_ >= 0) Release(handle_);
}

bool TableLock::Acquire() {
  if (handle_ >= 0) return true;
  // Windows releases the mutex when its holder ends, however it ends.
  const FileResult<DirectoryId> id = Identify(".");
  if (!id.ok()) return false;
  HANDLE mutex = TakeMutex(id.value());
  if (mutex == nullptr) return false;
  handle_ = reinterpret_cast<intptr_t>(mutex);
  return true;
}

std::string DirectoryOf(const std::string& path) {
  size_t at = path.find_last_of("/\\:");
  if (at == std::string::npos) return ".";
  if (path[at] == ':') return path.substr(0, at + 1) + ".";  // "C:name"
  // The root of a drive or of the path keeps its separator.
  bool root = at == 0 || (at == 2 && path[1] == ':');
  return path.substr(0, root ? at + 1 : at);
}

}  // namespace brixnel
