#ifndef BRIXNEL_DUMP_EXPRESSIBLE_H_
#define BRIXNEL_DUMP_EXPRESSIBLE_H_

#include <cstdint>
#include <string_view>

#include "common/error.h"
#include "common/section_kind.h"
#include "tables/table_format.h"
#include "tables/table_reader.h"

namespace brixnel {

// A record as a data line writes it: its section, both names without their
// zero padding, and its number.
struct TableRecord {
  SectionKind section = SectionKind::None;  // Switches, Flats or Textures
  std::string_view first;
  std::string_view second;
  uint32_t number = 0;  // 0-65535 for a switch, 0-2147483647 otherwise
};

// Stores in *out the data line of `stored`, if a definition file can express
// it: every name 1 to 9 bytes that a data line can carry (no NUL, LF, 0x1A,
// space, tab or comma) padded with zero bytes only, a kind of 0 or 1, and a
// number of 0 to 2147483647. Otherwise returns the error about `place` that
// says why not.
Status ExpressRecord(const StoredRecord& stored, const RecordPlace& place,
                     TableRecord* out);

}  // namespace brixnel

#endif  // BRIXNEL_DUMP_EXPRESSIBLE_H_
