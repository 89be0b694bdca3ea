#ifndef BRIXNEL_DUMP_DUMP_H_
#define BRIXNEL_DUMP_DUMP_H_

#include <cstdint>
#include <optional>
#include <string>

#include "common/error.h"
#include "files/file_system.h"
#include "tables/strictness.h"
#include "tables/table_format.h"

namespace brixnel {

// The warnings a lenient dump shows of one table unless told otherwise:
// about a screen's worth, so that a table of many changes does not flood.
constexpr uint64_t kDefaultMaxWarnings = 100;

// Which tables to dump, how, and where the text goes.
struct DumpRequest {
  std::string switches = SwitchesTable::kName;
  bool switches_named = false;  // named by --switches: it must exist
  std::string animated = AnimatedTable::kName;
  bool animated_named = false;
  std::optional<std::string> output;  // absent: standard output
  // Strict: a table a definition file cannot express is refused; lenient:
  // what can be expressed is written, and every change warned of.
  Strictness mode = Strictness::kStrict;
  // The most warnings shown per table, 0 for all; the rest are counted in
  // one line at the table's end.
  uint64_t max_warnings = kDefaultMaxWarnings;
};

// Receives the warnings of a lenient dump, in table order, as they are
// written.
class WarningSink {
 public:
  virtual ~WarningSink() = default;
  // Takes one warning, "TABLE: record N at byte B: warning: WHAT", without
  // the program's name and without a line end.
  virtual void Warn(const std::string& warning) = 0;
};

// Dumps the tables `request` names from `fs` as a definition file, with
// lines ending in `line_end`, into `standard_output` (not owned; not
// closed), or into the output file the request names, made through
// fs->CreateOutput() and existing only once complete. Naming either table
// dumps the named tables alone; naming neither dumps those of the default
// tables that exist. Every table is read and checked to its end before the
// first byte is written, then read again for the text, so a table that
// cannot be read, or in strict mode expressed, leaves no output at all.
// In lenient mode every change goes to `warnings` (not owned; unused in
// strict mode) as the text is written, up to the request's max_warnings of
// each table, after which one "TABLE: warning: N more warnings not shown"
// ends that table's; the count of all changes goes to *changes (may be
// null): 0 means the text is the strict one. Standard output that is one of
// the tables is refused before any reading. The error's text does not name
// the program.
Status RunDump(const DumpRequest& request, FileSystem* fs,
               ByteSink* standard_output, const char* line_end,
               WarningSink* warnings = nullptr, uint64_t* changes = nullptr);

}  // namespace brixnel

#endif  // BRIXNEL_DUMP_DUMP_H_
