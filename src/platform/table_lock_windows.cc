// Windows table lock: a named mutex made from the directory's file id.
#include <windows.h>

#include <cstdio>

#include "platform/table_lock.h"

namespace brixnel {

TableLock::~TableLock() {
  if (handle_ >= 0) {
    ReleaseMutex(reinterpret_cast<HANDLE>(handle_));
    CloseHandle(reinterpret_cast<HANDLE>(handle_));
  }
}

bool TableLock::Acquire() {
  if (handle_ >= 0) return true;
  // The mutex is named by the directory's volume and file id, so that every
  // path to one directory (drive letter, share, junction) meets the same
  // lock. Windows releases it when its holder ends, however it ends.
  HANDLE dir = CreateFileA(
      ".", 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (dir == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info;
  bool known = GetFileInformationByHandle(dir, &info) != 0;
  CloseHandle(dir);
  if (!known) return false;
  char name[80];
  std::snprintf(name, sizeof name, "Local\\brixnel-tables-%08lx-%08lx%08lx",
                static_cast<unsigned long>(info.dwVolumeSerialNumber),
                static_cast<unsigned long>(info.nFileIndexHigh),
                static_cast<unsigned long>(info.nFileIndexLow));
  HANDLE mutex = CreateMutexA(nullptr, FALSE, name);
  if (mutex == nullptr) return false;
  DWORD wait = WaitForSingleObject(mutex, INFINITE);
  // An abandoned mutex is taken over: its holder ended without releasing it.
  if (wait != WAIT_OBJECT_0 && wait != WAIT_ABANDONED) {
    CloseHandle(mutex);
    return false;
  }
  handle_ = reinterpret_cast<intptr_t>(mutex);
  return true;
}

}  // namespace brixnel
