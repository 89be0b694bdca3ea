#ifndef BRIXNEL_PLATFORM_SIGNAL_POLICY_H_
#define BRIXNEL_PLATFORM_SIGNAL_POLICY_H_

#include <string>

#ifndef _WIN32
#include <signal.h>
#endif

namespace brixnel {

// Makes writes that fail end in an error of the call, not in a signal: a
// write into a closed pipe (SIGPIPE) or over the file-size limit (SIGXFSZ)
// then fails with EPIPE or EFBIG, which the program reports with a status.
// Nothing to do on platforms without these signals. Called first in main.
void ReportWriteFailuresAsErrors();

// Makes a failure that the C++ runtime raises (running out of memory above
// all) end the program with status 1 after writing out what the console
// writers hold and then `message` and a console line end to standard output
// (to standard error if `to_standard_error`), and nothing else: no message
// of the runtime, no abort. `message` must
// outlive the program. Called first in main; it also covers exceptions that
// cannot even be thrown, such as an out-of-memory with no memory left.
void EndRuntimeFailuresWith(const char* message, bool to_standard_error);
// Ends the program as EndRuntimeFailuresWith() arranged, at once. For main's
// catch-all, after the stack has unwound and the files have been closed.
[[noreturn]] void EndAfterRuntimeFailure();

// The shell of both programs' main: reports write failures as errors, ends
// runtime failures with `message` (on standard error if
// `to_standard_error`) as EndRuntimeFailuresWith() says, and returns what
// `run` returns for `argc` and `argv`.
int RunAsMain(int (*run)(int, char**), int argc, char** argv,
              const char* message, bool to_standard_error);

// Keeps the signals that end a program (SIGINT, SIGTERM, SIGHUP, SIGQUIT)
// pending while the object lives, so that a step that must not be cut in
// two (creating a file and naming it for removal, say) is not. Nothing on
// Windows.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

#ifndef _WIN32
 private:
  sigset_t before_;  // the signal mask to restore
#endif
};

// Names the file `path` (one at a time) to be removed should a signal that
// ends the program arrive before ForgetOnEndingSignal(); the program then
// still ends by that signal, as it would have. A signal the program ignores
// stays ignored. Returns false if `path` is too long to be kept (longer
// than any path the platform opens). The removal is all a handler does, so
// it is safe at any moment. On Windows, Ctrl-C, Ctrl-Break and the closing
// of the console remove it.
bool RemoveOnEndingSignal(const std::string& path);
// Forgets the file named by RemoveOnEndingSignal().
void ForgetOnEndingSignal();

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_SIGNAL_POLICY_H_
