#ifndef BRIXNEL_TABLES_SWITCHES_TABLE_H_
#define BRIXNEL_TABLES_SWITCHES_TABLE_H_

#include <cstddef>
#include <string>

#include "common/data_line.h"
#include "common/error.h"
#include "common/io.h"
#include "common/section_kind.h"
#include "tables/record_layout.h"
#include "tables/table_file.h"

namespace brixnel {

// Writes switches.lmp from the [SWITCHES] section (see RunPass).
class SwitchTableWriter {
 public:
  // Makes a writer that creates its table in `fs` (not owned).
  explicit SwitchTableWriter(FileSystem* fs);

  // Returns true for the one section kind this table is made from.
  static bool Handles(SectionKind kind) {
    return kind == SectionKind::Switches;
  }
  // Creates the table at the [SWITCHES] header.
  Status OnHeader(SectionKind kind);
  // Appends the switch record of `data`.
  Status OnDataLine(SectionKind kind, const DataLine& data);
  // Appends the terminator record if the table was created, and closes it.
  Status Finish();
  // Closes the table with the records written so far, without terminator.
  void Abandon();

 private:
  TableFile table_;
};

// Runs the switches pass over `input` (read from its start; `path` names it
// in messages), creating switches.lmp in `fs` if the file has [SWITCHES].
Status RunSwitchesPass(ByteSource* input, const std::string& path,
                       FileSystem* fs);

}  // namespace brixnel

#endif  // BRIXNEL_TABLES_SWITCHES_TABLE_H_
