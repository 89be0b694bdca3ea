#ifndef BRIXNEL_DRIVER_COMMAND_LINE_H_
#define BRIXNEL_DRIVER_COMMAND_LINE_H_

#include <string>
#include <vector>

#include "common/finding.h"
#include "files/file_store.h"
#include "files/file_system.h"

namespace brixnel {

// The default extension of a definition file's name.
constexpr char kDefaultExtension[] = ".DAT";

// The text printed when no argument is given.
constexpr char kUsageText[] =
    "\nUsage: BRIXNEL brixfile[.DAT]\n"
    "Creates switches.lmp and animated.lmp from text input file\n";

// What --help prints after kUsageText: the options and the check's statuses.
constexpr char kHelpOptionsText[] =
    "\n"
    "Options (only as the first argument):\n"
    "  --check [--allow=ID[,ID...]] FILE[.DAT]...\n"
    "                 read each file, write nothing, and print every error\n"
    "                 and likely mistake as FILE:LINE:COL: lines\n"
    "  --allow=ID,... after --check: do not report these warnings\n"
    "  --help         print this text\n"
    "  --version      print the version\n"
    "--check ends with status 0 when no file has a finding, 1 when any file\n"
    "has an error (a run would fail), 2 when there are warnings but no "
    "error.\n"
    "After the first argument --check is a file name: \"brixnel f.DAT "
    "--check\"\n"
    "converts f.DAT.\n";

// Returns what --help prints: kUsageText, kHelpOptionsText and each
// warning with what it catches. Made only when asked for.
std::string HelpText();

// Returns the line --version prints: the program's name and version.
std::string VersionLine();

// What the command line asks of brixnel.
struct ProgramOptions {
  enum class Action { kConvert, kCheck, kHelp, kVersion, kUsageError };
  Action action = Action::kConvert;
  std::string error;               // for kUsageError: the text printed
  std::string path;                // for kConvert: the file as typed
  std::vector<std::string> files;  // for kCheck: the files as typed
  WarningSet allowed;              // for kCheck: the --allow warnings
};

// Parses brixnel's arguments (argv[0] is the program's name). Only the
// first argument can be an option: "--help" (and on Windows "/?"),
// "--version", or "--check" followed by --allow=ID,... and the files to
// check in any order; any other first argument names the file to convert
// and the rest are ignored. No argument, and --check without a file, are
// usage errors that print the usage text.
ProgramOptions ParseProgramArguments(int argc, const char* const* argv);

// What a run prints on standard output and the status it ends with.
struct Outcome {
  int status = 0;
  std::string output;
};

// Runs brixnel for the command line `argv` (argv[0] is the program's name)
// against `fs`. The first argument "--help" (and on Windows "/?") gives the
// usage text and the options, "--version" the version line, both with
// status 0. The first argument "--check" checks the files named after it
// (see CheckDefinitionFile), writing the findings to `check_output` as they
// come (null: into the outcome's output), with status 0 when no file has a
// finding, 1 when any has an error, 2 when there are only warnings. Any other
// first argument names the definition file to convert (further arguments are
// ignored); on Windows a name may be a wildcard pattern: its first match is
// converted, every match is checked.
Outcome RunProgram(int argc, const char* const* argv, FileSystem* fs,
                   ByteSink* check_output = nullptr);
// Runs brixnel as above over the files of `store`, with the run's rules.
Outcome RunProgram(int argc, const char* const* argv, FileStore* store,
                   ByteSink* check_output = nullptr);

}  // namespace brixnel

#endif  // BRIXNEL_DRIVER_COMMAND_LINE_H_
