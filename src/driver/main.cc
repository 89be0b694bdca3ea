// brixnel: converts a definition file into switches.lmp and animated.lmp.
#include <cstdio>
#include <string>

#include "common/disk_file_system.h"
#include "common/os_file.h"
#include "driver/run.h"
#include "driver/wildcard.h"

int main(int argc, char** argv) {
#ifdef _WIN32
  // A Windows console hands wildcard patterns to the program as typed, where
  // other shells expand them; the C runtime's own expansion lists matches in
  // directory order. So the first argument is expanded here, to the first
  // match in ascending order, as a shell would.
  std::string first;
  if (argc >= 2) {
    first = brixnel::ExpandFirstMatch(argv[1]);
    argv[1] = first.data();
  }
#endif
  // A table over the file-size limit is reported, and a message written
  // into a closed pipe fails quietly, the run still ending with its status.
  brixnel::ReportWriteFailuresAsErrors();
  brixnel::DiskFileSystem fs;
  brixnel::Outcome outcome = brixnel::RunProgram(argc, argv, &fs);
  // The one place where a run's message reaches the console. Output that
  // was asked for (--help, --version) and could not be written is a failure.
  bool printed = std::fwrite(outcome.output.data(), 1, outcome.output.size(),
                             stdout) == outcome.output.size() &&
                 std::fflush(stdout) == 0;
  return printed ? outcome.status : 1;
}
