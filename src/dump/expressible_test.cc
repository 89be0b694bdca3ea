// The quick test of plain records against the full rules of what a data
// line can express.
#include "dump/expressible.h"

#include <gtest/gtest.h>

#include <string>

namespace brixnel {
namespace {

using namespace std::string_literals;

// A record of the animated table's shape: kind 0, the 9-byte fields
// `first` and `second`, `number`.
struct Fields {
  std::string first;
  std::string second;
  uint32_t number = 8;
  SectionKind section = SectionKind::Flats;

  StoredRecord Stored() const {
    StoredRecord stored;
    stored.section = section;
    stored.first = first;
    stored.second = second;
    stored.number = number;
    return stored;
  }
};

// A 9-byte field holding `name` and zero bytes.
std::string Padded(const std::string& name) {
  return name + std::string(9 - name.size(), '\0');
}

// The plain test must agree with the full rules whenever it takes a
// record, in both strictnesses, and take exactly the records whose names
// are 0x2D-0x7E and that the strict rules take.
void ExpectAgrees(const Fields& fields) {
  const StoredRecord stored = fields.Stored();
  TableRecord plain;
  const bool taken = ExpressPlainRecord(stored, &plain);
  TableRecord strict;
  NameChange changes[2];
  const bool strict_ok =
      ExpressRecord(stored, Strictness::kStrict, &strict, changes).ok();
  auto plain_bytes = [](std::string_view name) {
    for (char c : name) {
      if (c < 0x2D || c > 0x7E) return false;
    }
    return true;
  };
  const bool expected =
      strict_ok && plain_bytes(strict.first) && plain_bytes(strict.second);
  ASSERT_EQ(expected, taken) << testing::PrintToString(fields.first) << " "
                             << testing::PrintToString(fields.second);
  if (!taken) return;
  EXPECT_TRUE(plain.plain);
  for (Strictness strictness : {Strictness::kStrict, Strictness::kLenient}) {
    TableRecord full;
    ASSERT_TRUE(ExpressRecord(stored, strictness, &full, changes).ok());
    EXPECT_TRUE(changes[0].none() && changes[1].none());
    EXPECT_EQ(full.section, plain.section);
    EXPECT_EQ(full.first, plain.first);
    EXPECT_EQ(full.second, plain.second);
    EXPECT_EQ(full.number, plain.number);
    // The writer copies the fields whole: the names start them.
    EXPECT_EQ(plain.first.data(), stored.first.data());
    EXPECT_EQ(plain.second.data(), stored.second.data());
  }
}

TEST(ExpressPlainRecordTest, TakesPlainNamesOfEveryLength) {
  for (size_t length = 1; length <= 9; ++length) {
    const std::string name = std::string("ABCDEFGHI").substr(0, length);
    // The record's names point into the fields, which must outlive it.
    const Fields first{Padded(name), Padded("Z")};
    TableRecord record;
    ASSERT_TRUE(ExpressPlainRecord(first.Stored(), &record)) << name;
    EXPECT_EQ(name, record.first);
    EXPECT_EQ("Z", record.second);
    const Fields second{Padded("Z"), Padded(name)};
    ASSERT_TRUE(ExpressPlainRecord(second.Stored(), &record));
    EXPECT_EQ(name, record.second);
  }
}

TEST(ExpressPlainRecordTest, LeavesEverythingElseToTheFullRules) {
  const std::string plain = Padded("SW1");
  const Fields cases[] = {
      {Padded(""), plain},                   // empty
      {plain, "\0\0\0\0\0\0\0\0\0"s},        // empty second
      {"AB\0C\0\0\0\0\0"s, plain},           // a byte after the zero byte
      {"ABCDEFGH\0"s, plain},                // 8 bytes: plain
      {"ABCDEFG\0X"s, plain},                // the ninth byte after a zero
      {Padded("A B"), plain},                // a delimiter
      {Padded("A,B"), plain},                //
      {Padded("A\tB"), plain},               //
      {Padded("A\nB"), plain},               // the line end
      {Padded("A\x1A"), plain},              // the end-of-file mark
      {Padded("AB "), plain},                // a trailing space (lenient cuts)
      {"ABCDEFGH "s, plain},                 //
      {Padded("A!B"), plain},                // printable, below 0x2D: slow
      {Padded("A\rB"), plain},               // a CR: remarked on
      {Padded("A\x7F"), plain},              // not kept by every editor
      {Padded("\xC3\xA9"), plain},           // UTF-8
      {"ABCDEFGH\xFF"s, plain},              // a ninth byte above 0x7E
      {"ABCDEFGH\x2C"s, plain},              // a ninth byte that is a comma
      {"ABCDEFGH\x2D"s, plain},              // the lowest plain ninth byte
      {"ABCDEFGH\x7E"s, plain},              // the highest
      {Padded("-~"), Padded("~-")},          // the bounds of plain bytes
      {plain, plain, 0x7FFFFFFFu},           // the largest number
      {plain, plain, 0x80000000u},           // negative: not writable
      {plain, plain, 8, SectionKind::None},  // a kind that is no section
  };
  for (const Fields& fields : cases) ExpectAgrees(fields);
}

TEST(ExpressPlainRecordTest, AgreesWithTheFullRulesOnEveryByteAnywhere) {
  // Every byte value at every place of either field of a plain record,
  // the rest of the field as a 3-byte name or as a full one.
  for (const std::string& base : {Padded("ABC"), "ABCDEFGHI"s}) {
    for (size_t at = 0; at < 9; ++at) {
      for (int b = 0; b < 256; ++b) {
        std::string field = base;
        field[at] = static_cast<char>(b);
        ExpectAgrees({field, Padded("Z")});
        ExpectAgrees({Padded("Z"), field});
      }
    }
  }
}

}  // namespace
}  // namespace brixnel
