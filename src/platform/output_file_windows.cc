// Windows output files: a fresh name beside the target, renamed over it;
// ReplaceFile keeps an existing file's security and attributes.
#include <windows.h>

#include <string>
#include <vector>

#include "platform/handle_io.h"
#include "platform/os_file.h"
#include "platform/output_file.h"
#include "platform/signal_policy.h"

namespace brixnel {
namespace {

HANDLE Handle(intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }

constexpr DWORD kShareAll =
    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Makes the file `to` hold exactly the bytes of the file `from`, from their
// starts, in blocks; false on failure, which leaves `to` holding part.
bool CopyOver(HANDLE from, HANDLE to) {
  LARGE_INTEGER start = {};
  if (!SetFilePointerEx(to, start, nullptr, FILE_BEGIN) || !SetEndOfFile(to) ||
      !SetFilePointerEx(from, start, nullptr, FILE_BEGIN)) {
    return false;
  }
  std::vector<char> block(1 << 20);
  for (;;) {
    DWORD n = 0;
    if (!ReadFile(from, block.data(), static_cast<DWORD>(block.size()), &n,
                  nullptr)) {
      return false;
    }
    if (n == 0) return true;
    if (WriteAll(to, block.data(), n) != n) return false;
  }
}

}  // namespace

OutputFile::~OutputFile() { Discard(); }

void OutputFile::Discard() {
  if (handle_ != -1) CloseHandle(Handle(handle_));
  handle_ = -1;
  if (place_ != -1) CloseHandle(Handle(place_));
  place_ = -1;
  if (!temp_.empty()) {
    DeleteFileA(temp_.c_str());
    ForgetOnEndingSignal();
  }
  temp_.clear();
}

FileProblem OutputFile::Open(const std::string& path) {
  target_ = path;
  HANDLE probe = CreateFileA(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                             FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    existed_ = true;
    DWORD type = GetFileType(probe);
    BY_HANDLE_FILE_INFORMATION info = {};
    bool linked = type == FILE_TYPE_DISK &&
                  GetFileInformationByHandle(probe, &info) &&
                  info.nNumberOfLinks > 1;
    CloseHandle(probe);
    if (type != FILE_TYPE_DISK) {
      // A device (CON, NUL) or pipe: written as it is, never replaced.
      direct_ = true;
      HANDLE handle =
          CreateFileA(path.c_str(), GENERIC_WRITE, kShareAll, nullptr,
                      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (handle == INVALID_HANDLE_VALUE) {
        return OsFile::ProblemOfLastWriteFailure();
      }
      handle_ = reinterpret_cast<intptr_t>(handle);
      return FileProblem::kNone;
    }
    if (linked) {
      // Written over in place once complete, so that every link keeps it;
      // held open from now, so that a file that may not be written fails
      // before the text is made.
      HANDLE place = CreateFileA(path.c_str(), GENERIC_WRITE, kShareAll,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
      if (place == INVALID_HANDLE_VALUE) {
        return OsFile::ProblemOfLastWriteFailure();
      }
      place_ = reinterpret_cast<intptr_t>(place);
    }
  }
  for (;;) {
    std::string name = FreshTemporaryName(path);
    // Open for deletion as well, so that Ctrl-C can remove it while it is
    // open (it goes once the process closes it).
    EndingSignalsHeld held;
    if (!RemoveOnEndingSignal(name)) {
      return FileProblem::kIo;
    }
    HANDLE handle = CreateFileA(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      handle_ = reinterpret_cast<intptr_t>(handle);
      temp_ = name;
      return FileProblem::kNone;
    }
    DWORD error = GetLastError();
    ForgetOnEndingSignal();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) {
      return OsFile::ProblemOfLastWriteFailure();
    }
  }
}

size_t OutputFile::Write(const char* data, size_t size) {
  return WriteAll(Handle(handle_), data, size);
}

bool OutputFile::Commit() {
  HANDLE handle = Handle(handle_);
  if (direct_) {
    handle_ = -1;
    return CloseHandle(handle) != 0;
  }
  if (place_ != -1) {
    // Copied over in place; the destructor removes the temporary.
    bool copied = CopyOver(handle, Handle(place_));
    copied = CloseHandle(Handle(place_)) != 0 && copied;
    place_ = -1;
    return copied;
  }
  handle_ = -1;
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
  ForgetOnEndingSignal();
  return true;
}

}  // namespace brixnel
