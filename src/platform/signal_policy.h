#ifndef BRIXNEL_PLATFORM_SIGNAL_POLICY_H_
#define BRIXNEL_PLATFORM_SIGNAL_POLICY_H_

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

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_SIGNAL_POLICY_H_
