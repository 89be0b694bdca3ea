// The platform-neutral part of OsFile; the rest is in os_file_posix.cc and
// os_file_windows.cc.
#include "platform/os_file.h"

namespace brixnel {

OsFile::~OsFile() { Close(); }

OsFile::OsFile(OsFile&& other) noexcept : handle_(other.handle_) {
  other.handle_ = kClosed;
}

OsFile& OsFile::operator=(OsFile&& other) noexcept {
  if (this != &other) {
    Close();
    handle_ = other.handle_;
    other.handle_ = kClosed;
  }
  return *this;
}

}  // namespace brixnel
