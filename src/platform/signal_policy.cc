#include "platform/signal_policy.h"

#include <atomic>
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

// The file to remove on an ending signal, and whether there is one. The
// name is written only while no handler can run (the signals are held on
// POSIX; on Windows the handler's thread finds `armed` false meanwhile), so
// a handler reads it whole.
char doomed_path[4096];
std::atomic<bool> armed{false};

#ifdef _WIN32
BOOL WINAPI RemoveDoomedOnControl(DWORD /*event*/) {
  // The temporary is open for deletion, so it goes once the process, which
  // the default handler ends next, closes it.
  if (armed.load()) DeleteFileA(doomed_path);
  return FALSE;
}
#else
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};

// Removes the doomed file and lets the signal end the program as it would
// have: the default action is put back and the signal raised again, to be
// delivered once this handler returns. unlink, sigaction and raise are
// async-signal-safe.
void RemoveDoomedOnSignal(int sig) {
  const int saved = errno;
  if (armed.load()) ::unlink(doomed_path);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  ::sigaction(sig, &action, nullptr);
  ::raise(sig);
  errno = saved;
}
#endif

// Installs the handler once, for the ending signals not ignored.
void InstallRemovalHandler() {
  static bool installed = false;
  if (installed) return;
  installed = true;
#ifdef _WIN32
  SetConsoleCtrlHandler(RemoveDoomedOnControl, TRUE);
#else
  for (int sig : kEndingSignals) {
    struct sigaction before;
    if (::sigaction(sig, nullptr, &before) != 0 ||
        before.sa_handler == SIG_IGN) {
      continue;  // nohup's SIGHUP, say, stays ignored
    }
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = RemoveDoomedOnSignal;
    sigfillset(&action.sa_mask);  // one handler at a time
    action.sa_flags = SA_RESTART;
    ::sigaction(sig, &action, nullptr);
  }
#endif
}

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

#ifdef _WIN32
EndingSignalsHeld::EndingSignalsHeld() {}
EndingSignalsHeld::~EndingSignalsHeld() {}
#else
EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int sig : kEndingSignals) sigaddset(&ending, sig);
  ::sigprocmask(SIG_BLOCK, &ending, &before_);
}
EndingSignalsHeld::~EndingSignalsHeld() {
  ::sigprocmask(SIG_SETMASK, &before_, nullptr);
}
#endif

bool RemoveOnEndingSignal(const std::string& path) {
  if (path.size() >= sizeof doomed_path) return false;
  InstallRemovalHandler();
  EndingSignalsHeld held;
  armed.store(false);
  std::memcpy(doomed_path, path.c_str(), path.size() + 1);
  armed.store(true);
  return true;
}

void ForgetOnEndingSignal() { armed.store(false); }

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
