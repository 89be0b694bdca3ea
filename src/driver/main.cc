// brixnel: converts a definition file into switches.lmp and animated.lmp.
#include <cstdio>

#include "driver/command_line.h"
#include "platform/disk_file_system.h"
#include "platform/signal_policy.h"

namespace {

int Run(int argc, char** argv) {
  brixnel::DiskFileSystem fs;
  brixnel::Outcome outcome = brixnel::RunProgram(argc, argv, &fs);
  // The one place where a run's message reaches the console. Output that
  // was asked for (--help, --version) and could not be written is a failure.
  bool printed = std::fwrite(outcome.output.data(), 1, outcome.output.size(),
                             stdout) == outcome.output.size() &&
                 std::fflush(stdout) == 0;
  return printed ? outcome.status : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A table over the file-size limit is reported, and a message written
  // into a closed pipe fails quietly, the run still ending with its status.
  brixnel::ReportWriteFailuresAsErrors();
  // Out of memory is one more message on standard output, never an abort
  // with the runtime's words on standard error; the tables are left as any
  // failed run leaves them (the stack unwinds and closes them first).
  brixnel::EndRuntimeFailuresWith("Out of memory", false);
  try {
    return Run(argc, argv);
  } catch (...) {
    brixnel::EndAfterRuntimeFailure();
  }
}
