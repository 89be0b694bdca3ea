// brixnel: converts a definition file into switches.lmp and animated.lmp.
#include <cstdio>

#include "driver/disk_file_system.h"
#include "driver/run.h"

int main(int argc, char** argv) {
  brixnel::DiskFileSystem fs;
  brixnel::Outcome outcome = brixnel::RunProgram(argc, argv, &fs);
  // The one place where a run's message reaches the console.
  std::fwrite(outcome.output.data(), 1, outcome.output.size(), stdout);
  std::fflush(stdout);
  return outcome.status;
}
