#include "platform/signal_policy.h"

#ifndef _WIN32
#include <signal.h>
#endif

namespace brixnel {

void ReportWriteFailuresAsErrors() {
#ifndef _WIN32
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace brixnel
