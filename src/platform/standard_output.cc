#include "platform/standard_output.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <errno.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace brixnel {

StandardOutput::StandardOutput() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

#ifdef _WIN32
size_t StandardOutput::Write(const char* data, size_t size) {
  return std::fwrite(data, 1, size, stdout);
}

bool StandardOutput::Close() { return std::fflush(stdout) == 0; }
#else
size_t StandardOutput::Write(const char* data, size_t size) {
  // Written straight to the descriptor: the caller gathers large blocks.
  // A non-blocking pipe or terminal whose reader is slow is waited on until
  // it takes more, rather than taken for a failure.
  size_t done = 0;
  while (done < size) {
    ssize_t n = ::write(STDOUT_FILENO, data + done, size - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      struct pollfd ready = {STDOUT_FILENO, POLLOUT, 0};
      if (::poll(&ready, 1, -1) >= 0 || errno == EINTR) continue;
    }
    break;
  }
  return done;
}

bool StandardOutput::Close() { return true; }  // nothing is buffered here
#endif

bool StandardOutput::Cut(uint64_t /*size*/) { return false; }

}  // namespace brixnel
