#ifndef BRIXNEL_DUMP_EXPRESSIBLE_H_
#define BRIXNEL_DUMP_EXPRESSIBLE_H_

#include <cstdint>
#include <string_view>

#include "common/error.h"
#include "common/section_kind.h"
#include "tables/strictness.h"
#include "tables/table_format.h"

namespace brixnel {

// A record as a data line writes it: its section, both names without their
// zero padding, and its number.
struct TableRecord {
  SectionKind section = SectionKind::None;  // Switches, Flats or Textures
  std::string_view first;
  std::string_view second;
  uint32_t number = 0;  // 0-65535 for a switch, 0-2147483647 otherwise
  // Set by ExpressPlainRecord(): both names are prefixes of their 9-byte
  // fields, zero bytes after them, and hold only bytes 0x2D-0x7E, so a data
  // line may copy the fields a word at a time and needs no remark.
  bool plain = false;
};

// What salvaging left out of one name.
struct NameChange {
  uint8_t stray_bytes = 0;      // non-zero bytes after its first zero byte
  uint8_t trailing_spaces = 0;  // spaces at its end
  // Returns true if nothing was left out.
  bool none() const { return stray_bytes == 0 && trailing_spaces == 0; }
};

// Stores in *out the data line of `stored`, if a definition file can express
// it, and in changes[0] and changes[1] what was left out of the first and the
// second name. Strictness::kStrict takes every name of 1 to 9 bytes that a data
// line can carry (no NUL, LF, 0x1A, space, tab or comma) padded with zero
// bytes only; Strictness::kLenient takes a name as the bytes before its first
// zero byte (all 9 if there is none) without trailing spaces, if those are
// 1 to 9 bytes that a data line can carry. Both need a kind of 0 or 1 and a
// number of 0 to 2147483647. Otherwise returns the reason why not, as an
// Error::Text that does not name the record ("first name is empty").
Status ExpressRecord(const StoredRecord& stored, Strictness strictness,
                     TableRecord* out, NameChange changes[2]);

// Returns true, and stores in *out the data line of `stored` with `plain`
// set, if both its names are 1 to 9 bytes of 0x2D-0x7E padded with zero
// bytes only, and its kind and number can be written: then ExpressRecord()
// gives the same line in either strictness, with nothing left out. Returns
// false for any other record, which ExpressRecord() then decides. The quick
// test that almost every record of a table takes, a field a word at a time.
bool ExpressPlainRecord(const StoredRecord& stored, TableRecord* out);

}  // namespace brixnel

#endif  // BRIXNEL_DUMP_EXPRESSIBLE_H_
