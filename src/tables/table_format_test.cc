/*
 * Checks the byte layouts of the switch and animated tables in both directions, and which sections
 * each table takes. Encoding is compared as hex text with records assembled by the test helpers,
 * so a mismatch shows the bytes that differ. Decoding starts from such records and looks at each
 * decoded field, including values that the encoding cases do not produce. The last test holds each
 * table's section list against its Handles().
 */
#include "tables/table_format.h"

#include <gtest/gtest.h>

#include <string>

#include "test_util.h"

namespace brixnel {
namespace {

using namespace std::string_literals;

// Copies only the characters of each name, without a closing zero, so a name may fill its array
// completely but must not be longer than it.
DataLine Line(int32_t number, const std::string& first,
              const std::string& second) {
  DataLine data;
  data.number = number;
  std::memcpy(data.first.data(), first.data(), first.size());
  std::memcpy(data.second.data(), second.data(), second.size());
  return data;
}

template <class Table>
std::string Encoded(SectionKind section, const DataLine& data) {
  // The filler is a nonzero byte, so one that Encode() leaves unwritten shows up as 55 instead of
  // passing for zero padding.
  std::string record(Table::kRecordSize, '\x55');
  Table::Encode(section, data, &record[0]);
  return record;
}

TEST(TableFormatTest, EncodesEachFieldAtItsPlace) {
  const struct {
    SectionKind section;
    // Stored low byte first: 0x12345 is cut to 0x2345 and gives 45 23, and 2147483647 (0x7FFFFFFF)
    // gives FF FF FF 7F.
    int32_t number;
    const char* first;
    const char* second;
    std::string switch_record;    // "" where the section has none
    std::string animated_record;  // likewise
  } cases[] = {
      {SectionKind::Switches, 1, "ABC", "DEF", kSwitchAbcDef, ""},
      // A switch keeps the number's low 16 bits only.
      {SectionKind::Switches, 0x12345, "A", "NINECHARS",
       SwitchRecord(Field("A"), "NINECHARS", "45 23"), ""},
      {SectionKind::Flats, 8, "ABC", "DEF", "", kFlatAbcDef},
      {SectionKind::Textures, 8, "ABC", "DEF", "", kTextureAbcDef},
      {SectionKind::Flats, 2147483647, "X", "Y", "",
       AnimRecord("00", Field("X"), Field("Y"), "FF FF FF 7F")},
  };
  for (const auto& c : cases) {
    const DataLine data = Line(c.number, c.first, c.second);
    if (!c.switch_record.empty()) {
      EXPECT_EQ(ToHex(c.switch_record),
                ToHex(Encoded<SwitchesTable>(c.section, data)))
          << c.number;
    }
    if (!c.animated_record.empty()) {
      EXPECT_EQ(ToHex(c.animated_record),
                ToHex(Encoded<AnimatedTable>(c.section, data)))
          << c.number;
    }
  }
}

TEST(TableFormatTest, DecodesEveryFieldOfTheStoredBytes) {
  const std::string animated_bytes =
      AnimRecord("01", Field("AB"), "STRAY\0\0XY"s, "FE FF FF FF");
  const StoredRecord animated = AnimatedTable::Decode(animated_bytes.data());
  EXPECT_EQ(SectionKind::Textures, animated.section);
  EXPECT_EQ(1, animated.kind);
  EXPECT_EQ(Field("AB"), std::string(animated.first));
  // Bytes after a zero inside a name must survive decoding; the s suffix keeps the literal's own
  // zeros, which a plain C string would end at.
  EXPECT_EQ("STRAY\0\0XY"s, std::string(animated.second));
  EXPECT_EQ(0xFFFFFFFEu, animated.number);
  EXPECT_EQ(animated_bytes, std::string(animated.bytes));

  const std::string switch_bytes =
      SwitchRecord(Field("LEVER1"), Field("LEVER2"), "FF FF");
  const StoredRecord switched = SwitchesTable::Decode(switch_bytes.data());
  EXPECT_EQ(SectionKind::Switches, switched.section);
  // A switch record is two names and a 16-bit number with no kind byte, so the decoder supplies 0.
  EXPECT_EQ(0, switched.kind);
  EXPECT_EQ(Field("LEVER1"), std::string(switched.first));
  EXPECT_EQ(Field("LEVER2"), std::string(switched.second));
  // FF FF must widen as unsigned to 65535, not to -1.
  EXPECT_EQ(65535u, switched.number);
  EXPECT_EQ(switch_bytes, std::string(switched.bytes));

  // A kind byte other than 0 and 1 names no section.
  for (const char* kind : {"02", "FF"}) {
    const std::string bytes = AnimRecord(kind, Field("A"), Field("B"));
    EXPECT_EQ(SectionKind::None, AnimatedTable::Decode(bytes.data()).section)
        << kind;
  }
}

TEST(TableFormatTest, SectionListsAgreeWithHandles) {
  // The scanner is told the sections by the list, the writer by Handles().
  for (int s = 0; s < 4; ++s) {
    // The section's numeric value doubles as its index in kSections, so the list must follow the
    // enum's order.
    const auto section = static_cast<SectionKind>(s);
    EXPECT_EQ(SwitchesTable::kSections[s], SwitchesTable::Handles(section))
        << s;
    EXPECT_EQ(AnimatedTable::kSections[s], AnimatedTable::Handles(section))
        << s;
    // Every section with data lines belongs to exactly one table.
    if (section != SectionKind::None) {
      EXPECT_NE(SwitchesTable::Handles(section),
                AnimatedTable::Handles(section))
          << s;
    }
  }
  EXPECT_TRUE(SwitchesTable::Handles(SwitchesTable::kFirstSection));
  EXPECT_TRUE(AnimatedTable::Handles(AnimatedTable::kFirstSection));
}

}  // namespace
}  // namespace brixnel
