#ifndef BRIXNEL_DRIVER_COMMAND_LINE_H_
#define BRIXNEL_DRIVER_COMMAND_LINE_H_

#include <string>

#include "platform/file_system.h"

namespace brixnel {

// The default extension of a definition file's name.
constexpr char kDefaultExtension[] = ".DAT";

// The text printed when no argument is given.
constexpr char kUsageText[] =
    "\nUsage: BRIXNEL brixfile[.DAT]\n"
    "Creates switches.lmp and animated.lmp from text input file\n";

// Returns the line --version prints: the program's name and version.
std::string VersionLine();

// What a run prints on standard output and the status it ends with.
struct Outcome {
  int status = 0;
  std::string output;
};

// Runs brixnel for the command line `argv` (argv[0] is the program's name;
// only argv[1] is read) against `fs`. The first argument "--help" (and on
// Windows "/?") gives the usage text, "--version" the version line, both
// with status 0; any other argument names the definition file, which on
// Windows may be a wildcard pattern (its first match is read).
Outcome RunProgram(int argc, const char* const* argv, FileSystem* fs);

}  // namespace brixnel

#endif  // BRIXNEL_DRIVER_COMMAND_LINE_H_
