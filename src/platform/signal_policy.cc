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

#include "platform/console_writer.h"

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
  // What the program wrote before comes first; then the message, through
  // the same path, which needs no memory and waits out a slow reader.
  FlushConsoleWriters();
  ConsoleHandle out =
      StandardHandle(failure_to_standard_error ? ConsoleStream::kError
                                               : ConsoleStream::kOutput);
  if (WriteAllWaiting(out, failure_message, kConsoleLineEnd)) {
    WriteAllWaiting(out, "\n", kConsoleLineEnd);
  }
  std::_Exit(1);
}

int RunAsMain(int (*run)(int, char**), int argc, char** argv,
              const char* message, bool to_standard_error) {
  ReportWriteFailuresAsErrors();
  EndRuntimeFailuresWith(message, to_standard_error);
  try {
    return run(argc, argv);
  } catch (...) {
    // The stack has unwound: the files are closed, the tables left as any
    // failed run leaves them.
    EndAfterRuntimeFailure();
  }
}

}  // namespace brixnel
