#ifndef BRIXNEL_DUMP_DUMP_H_
#define BRIXNEL_DUMP_DUMP_H_

#include <string>

#include "common/io.h"

namespace brixnel {

// The usage text of brixdump, for --help and for a bad command line.
constexpr char kDumpUsage[] =
    "Usage: brixdump [--switches FILE] [--animated FILE] [-o FILE]\n"
    "Writes the definition file that brixnel converts into the tables\n"
    "switches.lmp and animated.lmp (or the FILEs named), on standard output\n"
    "or into the -o FILE.\n";

// What the command line asks of brixdump.
struct DumpOptions {
  enum class Action { kDump, kHelp, kVersion, kUsageError };
  Action action = Action::kDump;
  std::string error;  // for kUsageError: what is wrong
  std::string switches = "switches.lmp";
  bool switches_named = false;  // named by --switches: it must exist
  std::string animated = "animated.lmp";
  bool animated_named = false;
  std::string output;  // "" for standard output
};

// Parses brixdump's arguments (argv[0] is the program's name). Options take
// their value as the next argument or after "=": --switches FILE,
// --animated FILE, -o FILE (--output FILE); --help and --version stand
// alone. A later option overrides an earlier one.
DumpOptions ParseDumpArguments(int argc, const char* const* argv);

// Returns the line --version prints.
std::string DumpVersionLine();

// Dumps the tables `options` names from `fs` as a definition file, with
// lines ending in `line_end`, into `standard_output` (not owned; not
// closed), or into the output file the options name, made through
// fs->CreateOutput() and existing only once complete. Every table is read
// and checked to its end before the first byte is written, then read again
// for the text, so a table that cannot be expressed leaves no output at
// all. Returns "" on success, else the message, without the program's name.
std::string RunDump(const DumpOptions& options, FileSystem* fs,
                    ByteSink* standard_output, const char* line_end);

}  // namespace brixnel

#endif  // BRIXNEL_DUMP_DUMP_H_
