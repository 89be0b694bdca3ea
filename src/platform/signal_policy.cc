#include "platform/signal_policy.h"

#include <cstdlib>
#include <cstring>
#include <exception>

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace brixnel {
namespace {

const char* failure_message = "";
bool failure_to_standard_error = false;

// Writes `text` as it is, without the C library's buffers, which may need the
// memory that has run out.
void WriteRaw(const char* text) {
  size_t size = std::strlen(text);
#ifdef _WIN32
  HANDLE out = GetStdHandle(failure_to_standard_error ? STD_ERROR_HANDLE
                                                      : STD_OUTPUT_HANDLE);
  DWORD written = 0;
  if (out != nullptr && out != INVALID_HANDLE_VALUE) {
    WriteFile(out, text, static_cast<DWORD>(size), &written, nullptr);
  }
#else
  int fd = failure_to_standard_error ? STDERR_FILENO : STDOUT_FILENO;
  while (size > 0) {
    ssize_t n = ::write(fd, text, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    text += n;
    size -= static_cast<size_t>(n);
  }
#endif
}

}  // namespace

void ReportWriteFailuresAsErrors() {
#ifndef _WIN32
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
#endif
}

void EndRuntimeFailuresWith(const char* message, bool to_standard_error) {
  failure_message = message;
  failure_to_standard_error = to_standard_error;
  std::set_terminate(EndAfterRuntimeFailure);
}

void EndAfterRuntimeFailure() {
  WriteRaw(failure_message);
#ifdef _WIN32
  WriteRaw("\r\n");
#else
  WriteRaw("\n");
#endif
  std::_Exit(1);
}

}  // namespace brixnel
