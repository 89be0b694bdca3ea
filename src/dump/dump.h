#ifndef BRIXNEL_DUMP_DUMP_H_
#define BRIXNEL_DUMP_DUMP_H_

#include <string>

#include "common/error.h"
#include "platform/file_system.h"
#include "tables/table_format.h"

namespace brixnel {

// Which tables to dump, and where the text goes.
struct DumpRequest {
  std::string switches = kSwitchesTable.name;
  bool switches_named = false;  // named by --switches: it must exist
  std::string animated = kAnimatedTable.name;
  bool animated_named = false;
  std::string output;  // "" for standard output
};

// Dumps the tables `request` names from `fs` as a definition file, with
// lines ending in `line_end`, into `standard_output` (not owned; not
// closed), or into the output file the request names, made through
// fs->CreateOutput() and existing only once complete. Every table is read
// and checked to its end before the first byte is written, then read again
// for the text, so a table that cannot be expressed leaves no output at
// all. A default table that does not exist is left out. The error's text
// does not name the program.
Status RunDump(const DumpRequest& request, FileSystem* fs,
               ByteSink* standard_output, const char* line_end);

}  // namespace brixnel

#endif  // BRIXNEL_DUMP_DUMP_H_
