#include "platform/signal_policy.h"

#include <cstdlib>
#include <exception>

#ifndef _WIN32
#include <signal.h>
#endif

#include "platform/console_writer.h"

namespace brixnel {
namespace {

const char* failure_message = "";
bool failure_to_standard_error = false;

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

}  // namespace brixnel
