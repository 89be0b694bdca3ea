// brixnel: converts a definition file into switches.lmp and animated.lmp.
#include <cstdio>

#include "driver/command_line.h"
#include "platform/disk_file_system.h"
#include "platform/file_system.h"
#include "platform/signal_policy.h"

namespace {

// Standard output as a check writes its findings: as they come, through the
// same text stream as every other message, so that lines end as theirs do.
// A conversion that prints nothing leaves the stream untouched.
class ConsoleText : public brixnel::ByteSink {
 public:
  size_t Write(const char* data, size_t size) override {
    used_ = used_ || size > 0;
    return std::fwrite(data, 1, size, stdout);
  }
  bool Cut(uint64_t) override { return false; }
  bool Close() override { return !used_ || std::fflush(stdout) == 0; }

 private:
  bool used_ = false;
};

int Run(int argc, char** argv) {
  brixnel::DiskFileSystem fs;
  ConsoleText findings;
  brixnel::Outcome outcome = brixnel::RunProgram(argc, argv, &fs, &findings);
  // The one place where a run's message reaches the console. Output that
  // was asked for (--help, --version, findings) and could not be written is
  // a failure.
  bool printed = findings.Write(outcome.output.data(), outcome.output.size()) ==
                     outcome.output.size() &&
                 findings.Close();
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
