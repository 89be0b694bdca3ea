// brixdump: turns switches.lmp and animated.lmp back into a definition file.
#include <cstdio>
#include <string>

#include "common/one_line.h"
#include "dump/command_line.h"
#include "platform/disk_file_system.h"
#include "platform/signal_policy.h"
#include "platform/standard_output.h"

namespace {

// Prints each warning as a line of its own on standard error, as it comes.
class StandardErrorWarnings : public brixnel::WarningSink {
 public:
  void Warn(const std::string& warning) override {
    std::string line = "brixdump: ";
    brixnel::AppendOneLine(&line, warning);
    line += '\n';
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
};

int Run(int argc, char** argv) {
  brixnel::StandardOutput out;
  brixnel::DiskFileSystem fs;
  StandardErrorWarnings warnings;
  brixnel::DumpOutcome outcome = brixnel::RunDumpProgram(
      argc, argv, &fs, &out, brixnel::kConsoleLineEnd, &warnings);
  // The one place where brixdump's messages are printed, besides the
  // warnings above.
  std::fputs(outcome.error_output.c_str(), stderr);
  return outcome.status;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe as standard output is reported as a failed write.
  brixnel::ReportWriteFailuresAsErrors();
  // Out of memory is a message of brixdump's own, not the runtime's abort.
  brixnel::EndRuntimeFailuresWith("brixdump: out of memory", true);
  try {
    return Run(argc, argv);
  } catch (...) {
    brixnel::EndAfterRuntimeFailure();
  }
}
