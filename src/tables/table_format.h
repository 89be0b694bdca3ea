#ifndef BRIXNEL_TABLES_TABLE_FORMAT_H_
#define BRIXNEL_TABLES_TABLE_FORMAT_H_

// The two tables' byte layouts, each described once by a type of its own:
// SwitchesTable and AnimatedTable hold a table's constants, its encoder and
// its decoder as static members. brixnel's pass and writer and brixdump's
// reader are templates over these types, so each is compiled with its
// table's layout as constants. Outside these two types no code names a
// table's layout.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "common/coding.h"
#include "common/data_line.h"
#include "common/name_field.h"
#include "common/section_kind.h"

namespace brixnel {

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

// What every table type holds:
//   kName          the file it is written to, "switches.lmp"
//   kRecordSize    bytes per record
//   kTerminator    ends the table; at most a record long
//   kEndMarkSize   tables from elsewhere may end in a longer or shorter form
//                  of the terminator: read leniently, a table ends at the
//                  first record position that starts with
//                  kTerminator[0, kEndMarkSize)
//   kFirstSection  the header under which a table of no records is written
//                  out again
//   kSections      which sections' data lines give its records, indexed by
//                  SectionKind
//   Handles(s)     true for those sections
//   Encode(s, data, record)  writes the record of `data`, a data line of
//                  section s, at record[0, kRecordSize); inline, since it
//                  runs once per data line
//   Decode(record) returns the record stored at record[0, kRecordSize)

// switches.lmp: switch records in input order, then the terminator record.
// No header, no count, no padding. A switch record is 20 bytes:
//   [0, 9)   first name   name field of the second token
//   [9, 18)  second name  name field of the third token
//   [18, 20) number       low 16 bits of the number, little-endian
// The terminator record is 20 zero bytes; read leniently, the table ends at
// a whole zero record.
struct SwitchesTable {
  static constexpr char kName[] = "switches.lmp";
  static constexpr size_t kFirstNameOffset = 0;
  static constexpr size_t kSecondNameOffset = 9;
  static constexpr size_t kNumberOffset = 18;
  static constexpr size_t kRecordSize = 20;
  static constexpr char kTerminatorBytes[kRecordSize] = {};
  static constexpr std::string_view kTerminator{kTerminatorBytes,
                                                sizeof kTerminatorBytes};
  static constexpr size_t kEndMarkSize = kRecordSize;
  static constexpr SectionKind kFirstSection = SectionKind::Switches;
  // None, Switches, Flats, Textures.
  static constexpr bool kSections[4] = {false, true, false, false};

  static constexpr bool Handles(SectionKind section) {
    return section == SectionKind::Switches;
  }
  static void Encode(SectionKind /*section*/, const DataLine& data,
                     char* record) {
    std::memcpy(record + kFirstNameOffset, data.first.data(), kNameFieldSize);
    std::memcpy(record + kSecondNameOffset, data.second.data(), kNameFieldSize);
    EncodeFixed16(record + kNumberOffset, static_cast<uint32_t>(data.number));
  }
  static StoredRecord Decode(const char* record);
};

// animated.lmp: animation records of [FLATS] and [TEXTURES] lines in input
// order, then the terminator. No header, no count, no padding. An animation
// record is 23 bytes:
//   [0, 1)   kind         0 for a [FLATS] line, 1 for a [TEXTURES] line
//   [1, 10)  first name   name field of the second token
//   [10, 19) second name  name field of the third token
//   [19, 23) number       the number, signed 32-bit, little-endian
// The terminator is the 4 bytes FF FF FF FF, shorter than a record; read
// leniently, the table ends at a record that starts with the byte FF.
struct AnimatedTable {
  static constexpr char kName[] = "animated.lmp";
  static constexpr size_t kKindOffset = 0;
  static constexpr size_t kFirstNameOffset = 1;
  static constexpr size_t kSecondNameOffset = 10;
  static constexpr size_t kNumberOffset = 19;
  static constexpr size_t kRecordSize = 23;
  static constexpr unsigned char kKindFlat = 0;
  static constexpr unsigned char kKindTexture = 1;
  static constexpr char kTerminatorBytes[] = "\xFF\xFF\xFF\xFF";
  static constexpr std::string_view kTerminator{kTerminatorBytes,
                                                sizeof kTerminatorBytes - 1};
  static constexpr size_t kEndMarkSize = 1;
  static constexpr SectionKind kFirstSection = SectionKind::Flats;
  // None, Switches, Flats, Textures.
  static constexpr bool kSections[4] = {false, false, true, true};

  static constexpr bool Handles(SectionKind section) {
    return section == SectionKind::Flats || section == SectionKind::Textures;
  }
  static void Encode(SectionKind section, const DataLine& data, char* record) {
    record[kKindOffset] = static_cast<char>(
        section == SectionKind::Textures ? kKindTexture : kKindFlat);
    std::memcpy(record + kFirstNameOffset, data.first.data(), kNameFieldSize);
    std::memcpy(record + kSecondNameOffset, data.second.data(), kNameFieldSize);
    EncodeFixed32(record + kNumberOffset, static_cast<uint32_t>(data.number));
  }
  static StoredRecord Decode(const char* record);
};

// The largest record of either table.
constexpr size_t kMaxRecordSize = AnimatedTable::kRecordSize;

}  // namespace brixnel

#endif  // BRIXNEL_TABLES_TABLE_FORMAT_H_
