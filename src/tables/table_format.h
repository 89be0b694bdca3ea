#ifndef BRIXNEL_TABLES_TABLE_FORMAT_H_
#define BRIXNEL_TABLES_TABLE_FORMAT_H_

// The two tables' byte layouts, each described once by a TableFormat value:
// brixnel's writer encodes records through it, brixdump's reader decodes
// them. Outside these two values no code names a table.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/coding.h"
#include "common/data_line.h"
#include "common/name_field.h"
#include "common/section_kind.h"

namespace brixnel {

// switches.lmp: switch records in input order, then the terminator record.
// No header, no count, no padding. A switch record is 20 bytes:
//   [0, 9)   first name   name field of the second token
//   [9, 18)  second name  name field of the third token
//   [18, 20) number       low 16 bits of the number, little-endian
// The terminator record is 20 zero bytes.
constexpr size_t kSwitchFirstNameOffset = 0;
constexpr size_t kSwitchSecondNameOffset = 9;
constexpr size_t kSwitchNumberOffset = 18;
constexpr size_t kSwitchRecordSize = 20;

// animated.lmp: animation records of [FLATS] and [TEXTURES] lines in input
// order, then the terminator. No header, no count, no padding. An animation
// record is 23 bytes:
//   [0, 1)   kind         0 for a [FLATS] line, 1 for a [TEXTURES] line
//   [1, 10)  first name   name field of the second token
//   [10, 19) second name  name field of the third token
//   [19, 23) number       the number, signed 32-bit, little-endian
// The terminator is the 4 bytes FF FF FF FF, shorter than a record.
constexpr size_t kAnimatedKindOffset = 0;
constexpr size_t kAnimatedFirstNameOffset = 1;
constexpr size_t kAnimatedSecondNameOffset = 10;
constexpr size_t kAnimatedNumberOffset = 19;
constexpr size_t kAnimatedRecordSize = 23;
constexpr unsigned char kAnimatedKindFlat = 0;
constexpr unsigned char kAnimatedKindTexture = 1;

// The largest record of either table.
constexpr size_t kMaxRecordSize = kAnimatedRecordSize;

// One record of either table as it is stored.
struct StoredRecord {
  // Switches; Flats or Textures by the kind byte; None for any other kind.
  SectionKind section = SectionKind::None;
  unsigned char kind = 0;   // the kind byte (0 in the switches table)
  std::string_view first;   // the first name field, all 9 bytes
  std::string_view second;  // the second name field, all 9 bytes
  uint32_t number = 0;      // 16 bits for a switch, all 32 otherwise
  std::string_view bytes;   // the whole record as stored
};

// Everything that makes one table: its file, its records and its end.
struct TableFormat {
  const char* name;             // the file it is written to, "switches.lmp"
  size_t record_size;           // bytes per record
  std::string_view terminator;  // ends the table; at most a record long
  // Tables from elsewhere may end in a longer or shorter form of the
  // terminator: read leniently, a table ends at the first record position
  // that starts with terminator[0, end_mark_size) (a whole zero record for
  // the switches table, the byte FF for the animated table).
  size_t end_mark_size;
  // The header under which a table of no records is written out again.
  SectionKind first_section;
  // Which sections' data lines give this table's records, by SectionKind.
  bool sections[4];
  // Where a record's fields stand: its kind byte (kNoKindByte for a table
  // without one; 0 for a [FLATS] line, 1 for a [TEXTURES] line), its two
  // name fields, and its number, little-endian, of number_size bytes (2:
  // the number's low 16 bits, or 4).
  size_t kind_offset;
  size_t first_offset;
  size_t second_offset;
  size_t number_offset;
  size_t number_size;
  // Returns the record stored at record[0..size).
  StoredRecord (*decode)(const char* record);

  // Returns true for the sections whose data lines give this table's records.
  bool handles(SectionKind section) const {
    return sections[static_cast<int>(section)];
  }
};

// The kind_offset of a table whose records have no kind byte.
constexpr size_t kNoKindByte = static_cast<size_t>(-1);

// Writes the record of `data`, a data line of `section`, at
// record[0, format.record_size). Inline: it runs once per data line.
inline void EncodeRecord(const TableFormat& format, SectionKind section,
                         const DataLine& data, char* record) {
  if (format.kind_offset != kNoKindByte) {
    record[format.kind_offset] = static_cast<char>(
        section == SectionKind::Textures ? kAnimatedKindTexture
                                         : kAnimatedKindFlat);
  }
  std::memcpy(record + format.first_offset, data.first.data(), kNameFieldSize);
  std::memcpy(record + format.second_offset, data.second.data(),
              kNameFieldSize);
  const auto number = static_cast<uint32_t>(data.number);
  if (format.number_size == 2) {
    EncodeFixed16(record + format.number_offset, number);
  } else {
    EncodeFixed32(record + format.number_offset, number);
  }
}

// Returns the switch record stored at record[0, kSwitchRecordSize).
StoredRecord SwitchesDecode(const char* record);
// Returns the animation record stored at record[0, kAnimatedRecordSize).
StoredRecord AnimatedDecode(const char* record);

// The terminators of the two tables.
inline constexpr char kSwitchTerminatorBytes[kSwitchRecordSize] = {};
inline constexpr char kAnimatedTerminatorBytes[] = "\xFF\xFF\xFF\xFF";

// The two tables are constants here, not only in table_format.cc, so that a
// writer made for one of them knows its layout where it is compiled.
// The switches table, switches.lmp.
inline constexpr TableFormat kSwitchesTable = {
    "switches.lmp",
    kSwitchRecordSize,
    std::string_view(kSwitchTerminatorBytes, sizeof kSwitchTerminatorBytes),
    kSwitchRecordSize,
    SectionKind::Switches,
    {false, true, false, false},  // None, Switches, Flats, Textures
    kNoKindByte,
    kSwitchFirstNameOffset,
    kSwitchSecondNameOffset,
    kSwitchNumberOffset,
    2,
    SwitchesDecode,
};
// The animated table, animated.lmp.
inline constexpr TableFormat kAnimatedTable = {
    "animated.lmp",
    kAnimatedRecordSize,
    std::string_view(kAnimatedTerminatorBytes,
                     sizeof kAnimatedTerminatorBytes - 1),
    1,
    SectionKind::Flats,
    {false, false, true, true},  // None, Switches, Flats, Textures
    kAnimatedKindOffset,
    kAnimatedFirstNameOffset,
    kAnimatedSecondNameOffset,
    kAnimatedNumberOffset,
    4,
    AnimatedDecode,
};

}  // namespace brixnel

#endif  // BRIXNEL_TABLES_TABLE_FORMAT_H_
