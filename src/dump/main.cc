// brixdump: turns switches.lmp and animated.lmp back into a definition file.
#include <string>

#include "common/one_line.h"
#include "dump/command_line.h"
#include "platform/console_writer.h"
#include "platform/disk_store.h"
#include "platform/signal_policy.h"

namespace {

// Where the warnings and messages are gathered (static: untouched until
// used).
char error_block[64 * 1024];

// Prints each warning as a line of its own on standard error. The lines are
// gathered, so that half a million warnings are not half a million writes;
// they reach the console when the block is full and before the program
// ends, whichever way it ends.
class StandardErrorWarnings : public brixnel::WarningSink {
 public:
  explicit StandardErrorWarnings(brixnel::ConsoleWriter* out) : out_(out) {}
  void Warn(const std::string& warning) override {
    line_.assign("brixdump: ");
    brixnel::AppendOneLine(&line_, warning);
    line_ += '\n';
    out_->Write(line_.data(), line_.size());
  }

 private:
  brixnel::ConsoleWriter* out_;
  std::string line_;  // reused
};

int Run(int argc, char** argv) {
  // The text's line ends are the dump's own (it is given the console's), so
  // standard output takes its bytes as they are: a CR inside a name stays a
  // lone CR. The dump gathers its own blocks, so they go out directly.
  // Standard error's LF are the console's line ends.
  brixnel::ConsoleWriter out(
      brixnel::StandardHandle(brixnel::ConsoleStream::kOutput), "\n", nullptr,
      0);
  brixnel::ConsoleWriter errors(
      brixnel::StandardHandle(brixnel::ConsoleStream::kError),
      brixnel::kConsoleLineEnd, error_block, sizeof error_block);
  brixnel::DiskStore store;
  StandardErrorWarnings warnings(&errors);
  brixnel::DumpOutcome outcome = brixnel::RunDumpProgram(
      argc, argv, &store, &out, brixnel::kConsoleLineEnd, &warnings);
  // The one place where brixdump's messages are printed, besides the
  // warnings above.
  errors.Write(outcome.error_output.data(), outcome.error_output.size());
  errors.Close();
  return outcome.status;
}

}  // namespace

int main(int argc, char** argv) {
  // A closed pipe as standard output is reported as a failed write; out of
  // memory is a message of brixdump's own, not the runtime's abort.
  return brixnel::RunAsMain(Run, argc, argv, "brixdump: out of memory", true);
}
