#ifndef BRIXNEL_PLATFORM_SIGNAL_POLICY_H_
#define BRIXNEL_PLATFORM_SIGNAL_POLICY_H_

namespace brixnel {

// Makes writes that fail end in an error of the call, not in a signal: a
// write into a closed pipe (SIGPIPE) or over the file-size limit (SIGXFSZ)
// then fails with EPIPE or EFBIG, which the program reports with a status.
// Nothing to do on platforms without these signals. Called first in main.
void ReportWriteFailuresAsErrors();

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_SIGNAL_POLICY_H_
