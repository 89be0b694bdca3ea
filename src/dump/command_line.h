#ifndef BRIXNEL_DUMP_COMMAND_LINE_H_
#define BRIXNEL_DUMP_COMMAND_LINE_H_

#include <string>

#include "dump/dump.h"
#include "files/file_store.h"
#include "files/file_system.h"

namespace brixnel {

// Returns the usage text of brixdump, printed by --help.
std::string DumpUsage();

// Returns the line --version prints: the program's name and version.
std::string DumpVersionLine();

// What the command line asks of brixdump.
struct DumpOptions {
  enum class Action { kDump, kHelp, kVersion, kUsageError };
  Action action = Action::kDump;
  std::string error;  // for kUsageError: what is wrong
  DumpRequest request;
};

// Parses brixdump's arguments (argv[0] is the program's name). Options take
// their value as the next argument or after "=" (-o also right after it):
// --switches FILE, --animated FILE, -o FILE (--output FILE), where -o - is
// standard output, --max-warnings N (decimal digits; 0 for all); --lenient,
// --help (-h) and --version stand alone. No
// abbreviations; "--" ends the options, and nothing may follow it. A later
// option overrides an earlier one.
DumpOptions ParseDumpArguments(int argc, const char* const* argv);

// What a run of brixdump leaves for the console besides the text and the
// warnings it wrote: its status and its message for standard error ("" for
// none).
struct DumpOutcome {
  int status = 0;  // 0 written exactly, 2 written with changes, 1 error
  std::string error_output;
};

// Runs brixdump for the command line `argv` against `fs`, writing the text
// (or the usage or version) to `standard_output` (not owned) with lines
// ending in `line_end`, and lenient warnings to `warnings` (not owned).
DumpOutcome RunDumpProgram(int argc, const char* const* argv, FileSystem* fs,
                           ByteSink* standard_output, const char* line_end,
                           WarningSink* warnings);

// Runs brixdump as above over the files of `store`, with the run's rules.
DumpOutcome RunDumpProgram(int argc, const char* const* argv, FileStore* store,
                           ByteSink* standard_output, const char* line_end,
                           WarningSink* warnings);

}  // namespace brixnel

#endif  // BRIXNEL_DUMP_COMMAND_LINE_H_
