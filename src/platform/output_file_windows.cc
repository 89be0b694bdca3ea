// Windows output files: a fresh name beside the target, renamed over it;
// ReplaceFile keeps an existing file's security and attributes.
#include <windows.h>

#include <string>

#include "platform/handle_io.h"
#include "platform/output_file.h"

namespace brixnel {
namespace {

HANDLE Handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

}  // namespace

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (handle_ != -1) CloseHandle(Handle(handle_));
  handle_ = -1;
  if (!temp_.empty()) DeleteFileA(temp_.c_str());
  temp_.clear();
}

bool OutputFile::Open(const std::string& path) {
  target_ = path;
  HANDLE probe = CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    existed_ = true;
    DWORD type = GetFileType(probe);
    CloseHandle(probe);
    if (type != FILE_TYPE_DISK) {
      // A device (CON, NUL) or pipe: written as it is, never replaced.
      direct_ = true;
      HANDLE handle =
          CreateFileA(path.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle == INVALID_HANDLE_VALUE) return false;
      handle_ = reinterpret_cast<intptr_t>(handle);
      return true;
    }
  }
  for (;;) {
    std::string name = FreshTemporaryName(path);
    HANDLE handle =
        CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                    CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<intptr_t>(handle);
      temp_ = name;
      return true;
    }
    DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      return false;
    }
  }
}

size_t OutputFile::Write(const char* data, size_t size) {
  return WriteAll(Handle(handle_), data, size);
}

bool OutputFile::Commit() {
  HANDLE handle = Handle(handle_);
  handle_ = -1;
  if (direct_) return CloseHandle(handle) != 0;
  if (!CloseHandle(handle)) return false;
  // ReplaceFile gives the new file the old one's security descriptor and
  // attributes; a file that did not exist is simply renamed into place.
  bool placed = existed_ ? ReplaceFileA(target_.c_str(), temp_.c_str(), nullptr,
                                        REPLACEFILE_IGNORE_MERGE_ERRORS,
                                        nullptr, nullptr) != 0
                         : MoveFileExA(temp_.c_str(), target_.c_str(),
                                       MOVEFILE_REPLACE_EXISTING) != 0;
  if (!placed) return false;
  temp_.clear();
  return true;
}

}  // namespace brixnel
