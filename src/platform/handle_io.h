#ifndef BRIXNEL_PLATFORM_HANDLE_IO_H_
#define BRIXNEL_PLATFORM_HANDLE_IO_H_

// The loops every file of the platform layer shares: opening and writing
// through a descriptor (POSIX) or a handle (Windows), retried where the
// platform may cut a call short. The one write loop serves files and the
// console alike; it allocates nothing and takes no lock, so it may run after
// memory has run out.

#include <cstddef>

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace brixnel {

#ifdef _WIN32

// Writes `size` bytes to `handle`; returns how many were written, fewer
// only when writing failed. A pipe in no-wait mode that is full takes
// nothing for now, and is waited on.
inline size_t WriteAll(HANDLE handle, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    size_t left = size - done;
    DWORD ask = left > 0x40000000 ? 0x40000000 : static_cast<DWORD>(left);
    DWORD n = 0;
    if (!WriteFile(handle, data + done, ask, &n, nullptr)) break;
    if (n == 0) {
      Sleep(1);
      continue;
    }
    done += n;
  }
  return done;
}

#else

// Opens `path` close-on-exec, retrying after a signal; returns the
// descriptor, or -1 with errno set.
inline int OpenRetrying(const char* path, int flags, mode_t mode = 0) {
  int fd;
  do {
    fd = ::open(path, flags | O_CLOEXEC, mode);
  } while (fd < 0 && errno == EINTR);
  return fd;
}

// Writes `size` bytes to `fd`, retrying after a signal; returns how many
// were written, fewer only when writing failed (a full disk, a closed pipe,
// or the size limit: SIGXFSZ is ignored, so that is EFBIG). A descriptor
// that would block (a non-blocking pipe whose reader is slow) is waited on
// until it takes more; a regular file never would.
inline size_t WriteAll(int fd, const char* data, size_t size) {
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(fd, data + done, size - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) break;
      struct pollfd ready = {fd, POLLOUT, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR) break;
      continue;
    }
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return done;
}

#endif

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_HANDLE_IO_H_
