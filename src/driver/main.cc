// brixnel: converts a definition file into switches.lmp and animated.lmp.
#include "driver/command_line.h"
#include "platform/console_writer.h"
#include "platform/disk_store.h"
#include "platform/signal_policy.h"

namespace {

// Where standard output's text is gathered (static: untouched, and so
// free, for a conversion that prints nothing).
char output_block[64 * 1024];

int Run(int argc, char** argv) {
  brixnel::DiskStore store;
  // Every line brixnel prints goes through here, the findings of a check as
  // they come, with the console's line ends.
  brixnel::ConsoleWriter out(
      brixnel::StandardHandle(brixnel::ConsoleStream::kOutput),
      brixnel::kConsoleLineEnd, output_block, sizeof output_block);
  brixnel::Outcome outcome = brixnel::RunProgram(argc, argv, &store, &out);
  // The one place where a run's message reaches the console. Output that
  // was asked for (--help, --version, findings) and could not be written is
  // a failure.
  bool printed = out.Write(outcome.output.data(), outcome.output.size()) ==
                     outcome.output.size() &&
                 out.Close();
  return printed ? outcome.status : 1;
}

}  // namespace

int main(int argc, char** argv) {
  // A table over the file-size limit is reported, and a message written
  // into a closed pipe fails quietly, the run still ending with its status.
  // Out of memory is one more message on standard output, never an abort
  // with the runtime's words on standard error; the tables are left as any
  // failed run leaves them.
  return brixnel::RunAsMain(Run, argc, argv, "Out of memory", false);
}
