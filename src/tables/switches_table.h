#ifndef BRIXNEL_TABLES_SWITCHES_TABLE_H_
#define BRIXNEL_TABLES_SWITCHES_TABLE_H_

#include <cstddef>
#include <string>

#include "common/data_line.h"
#include "common/error.h"
#include "common/io.h"
#include "common/section_kind.h"
#include "tables/table_file.h"

namespace brixnel {

// switches.lmp: switch records in input order, then the terminator record.
// No header, no count, no padding. A switch record is 20 bytes:
//   [0, 9)   first name   name field of the second token
//   [9, 18)  second name  name field of the third token
//   [18, 20) number       low 16 bits of the number, little-endian
// The terminator record is 20 zero bytes.
constexpr char kSwitchesTableName[] = "switches.lmp";
constexpr size_t kSwitchFirstNameOffset = 0;
constexpr size_t kSwitchSecondNameOffset = 9;
constexpr size_t kSwitchNumberOffset = 18;
constexpr size_t kSwitchRecordSize = 20;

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
