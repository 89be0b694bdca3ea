#include "tables/table_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_util.h"

namespace brixnel {
namespace {

using namespace std::string_literals;
using How = TableEnd::How;

// Gathers the records read, each "at OFFSET: HEX", and fails at the record
// of index `fail_at` (none by default).
class Records : public RecordVisitor {
 public:
  explicit Records(uint64_t fail_at = UINT64_MAX) : fail_at_(fail_at) {}
  Status OnRecord(const StoredRecord& record,
                  const RecordPlace& place) override {
    if (place.index == fail_at_) return place.Problem("refused");
    seen.push_back("at " + std::to_string(place.offset) + ": " +
                   ToHex(std::string(record.bytes)));
    return Status::Ok();
  }
  std::vector<std::string> seen;

 private:
  uint64_t fail_at_;
};

// What a reading gave.
struct Outcome {
  std::vector<std::string> records;
  std::string message;  // of the first error, "" for none
  How how = How::kNoTerminator;
  uint64_t extra = 0;
  uint64_t end_index = 0;   // records before the end
  uint64_t end_offset = 0;  // where the end stands

  bool operator==(const Outcome& o) const {
    return records == o.records && message == o.message && how == o.how &&
           extra == o.extra && end_index == o.end_index &&
           end_offset == o.end_offset;
  }
};

std::ostream& operator<<(std::ostream& out, const Outcome& o) {
  out << "message \"" << o.message << "\", end " << static_cast<int>(o.how)
      << " extra " << o.extra << " at record " << o.end_index << " byte "
      << o.end_offset << ", records:";
  for (const std::string& r : o.records) out << " [" << r << "]";
  return out;
}

// Reads `bytes` as the table `Table`, fed in pieces cut at `cuts` (byte
// offsets, ascending).
template <class Table>
Outcome Read(const std::string& bytes, Strictness strictness,
             const std::vector<size_t>& cuts, uint64_t fail_at = UINT64_MAX) {
  Records records(fail_at);
  TableReader<Table> reader(Table::kName, &records, strictness);
  Status status;
  size_t from = 0;
  std::vector<size_t> ends = cuts;
  ends.push_back(bytes.size());
  for (size_t to : ends) {
    status = reader.Feed(bytes.data() + from, to - from);
    if (!status.ok()) break;
    from = to;
  }
  TableEnd end;
  if (status.ok()) status = reader.End(&end);
  Outcome outcome;
  outcome.records = records.seen;
  outcome.message = MessageOf(status);
  outcome.how = end.how;
  outcome.extra = end.extra;
  outcome.end_index = end.place.index;
  outcome.end_offset = end.place.offset;
  return outcome;
}

// Checks that `bytes` read as `Table` gives `want` however it is cut into
// pieces: whole, byte by byte, and in two at every offset.
template <class Table>
void ExpectReading(const std::string& bytes, Strictness strictness,
                   const Outcome& want) {
  EXPECT_EQ(want, Read<Table>(bytes, strictness, {})) << "whole";
  std::vector<size_t> every;
  for (size_t i = 1; i < bytes.size(); ++i) every.push_back(i);
  EXPECT_EQ(want, Read<Table>(bytes, strictness, every)) << "byte by byte";
  for (size_t i = 1; i < bytes.size(); ++i) {
    EXPECT_EQ(want, Read<Table>(bytes, strictness, {i})) << "cut at " << i;
  }
}

const std::string kSwitch = SwitchRecord(Field("SW1"), Field("SW2"));
const std::string kFlat = AnimRecord("00", Field("FL1"), Field("FL2"));
const std::string kSwitchSeen = "at 0: " + ToHex(kSwitch);
const std::string kFlatSeen = "at 0: " + ToHex(kFlat);

TEST(TableReaderTest, StrictReadingTakesWholeRecordsAndTheTerminatorOnly) {
  SCOPED_TRACE("switches");
  const struct {
    const char* what;
    std::string bytes;
    Outcome want;
  } switches[] = {
      {"terminated",
       kSwitch + kSwitchTerminator,
       {{kSwitchSeen}, "", How::kTerminator, 0, 1, 20}},
      {"empty table", kSwitchTerminator, {{}, "", How::kTerminator, 0, 0, 0}},
      {"no terminator",
       kSwitch,
       {{kSwitchSeen},
        "switches.lmp: record 2 at byte 20: the table ends without its "
        "terminator",
        How::kNoTerminator,
        0,
        1,
        20}},
      {"no bytes",
       "",
       {{},
        "switches.lmp: record 1 at byte 0: the table ends without its "
        "terminator",
        How::kNoTerminator,
        0,
        0,
        0}},
      {"cut record",
       kSwitch + "ABCDE",
       {{kSwitchSeen},
        "switches.lmp: record 2 at byte 20: the table ends 5 bytes into a "
        "record, without its terminator",
        How::kCutRecord,
        5,
        1,
        20}},
      {"a byte after the terminator",
       kSwitch + kSwitchTerminator + "\0"s,
       {{kSwitchSeen},
        "switches.lmp: record 2 at byte 20: 1 byte follows the terminator, "
        "which ends the table",
        How::kLongTerminator,
        1,
        1,
        20}},
  };
  for (const auto& c : switches) {
    SCOPED_TRACE(c.what);
    ExpectReading<SwitchesTable>(c.bytes, Strictness::kStrict, c.want);
  }

  SCOPED_TRACE("animated");
  // Read strictly, only the whole terminator ends the table: a record that
  // starts with FF is a record.
  const std::string ff_record =
      AnimRecord("FF", "\xFF\xFF\0\0\0\0\0\0\0"s, Field("B"));
  const struct {
    const char* what;
    std::string bytes;
    Outcome want;
  } animated[] = {
      {"terminated",
       kFlat + kAnimatedTerminator,
       {{kFlatSeen}, "", How::kTerminator, 0, 1, 23}},
      {"a record that starts with FF",
       kFlat + ff_record + kAnimatedTerminator,
       {{kFlatSeen, "at 23: " + ToHex(ff_record)},
        "",
        How::kTerminator,
        0,
        2,
        46}},
      {"bytes after the terminator",
       kAnimatedTerminator + "AB",
       {{},
        "animated.lmp: record 1 at byte 0: 2 bytes follow the terminator, "
        "which ends the table",
        How::kLongTerminator,
        2,
        0,
        0}},
      {"three bytes of the terminator",
       kFlat + "\xFF\xFF\xFF",
       {{kFlatSeen},
        "animated.lmp: record 2 at byte 23: the table ends 3 bytes into a "
        "record, without its terminator",
        How::kCutRecord,
        3,
        1,
        23}},
  };
  for (const auto& c : animated) {
    SCOPED_TRACE(c.what);
    ExpectReading<AnimatedTable>(c.bytes, Strictness::kStrict, c.want);
  }
}

TEST(TableReaderTest, LenientReadingEndsAtTheEndMarkOrTheLastWholeRecord) {
  // Every sequence of bytes is a table: no message, and the end says how.
  SCOPED_TRACE("animated");
  const struct {
    const char* what;
    std::string bytes;
    How how;
    uint64_t extra;
    uint64_t records;
  } animated[] = {
      {"terminated", kFlat + kAnimatedTerminator, How::kTerminator, 0, 1},
      {"the mark alone", kFlat + "\xFF", How::kOtherMark, 1, 1},
      // The mark, then bytes that are not the terminator's: all left out,
      // also a whole record after them.
      {"the mark and other bytes", kFlat + "\xFF\xFF\xFE" + kFlat,
       How::kOtherMark, 26, 1},
      {"bytes after the terminator", kFlat + kAnimatedTerminator + "\xFF\0"s,
       How::kLongTerminator, 2, 1},
      {"no terminator", kFlat, How::kNoTerminator, 0, 1},
      {"no bytes", "", How::kNoTerminator, 0, 0},
      {"cut record", kFlat + kFlat.substr(0, 22), How::kCutRecord, 22, 1},
  };
  for (const auto& c : animated) {
    SCOPED_TRACE(c.what);
    ExpectReading<AnimatedTable>(
        c.bytes, Strictness::kLenient,
        {std::vector<std::string>(c.records, kFlatSeen), "", c.how, c.extra,
         c.records, c.records * 23});
  }

  SCOPED_TRACE("switches");
  // The switches table's mark is a whole zero record: a record that starts
  // with a zero byte is still a record.
  const std::string zero_led = SwitchRecord("\0AB\0\0\0\0\0\0"s, Field("C"));
  const struct {
    const char* what;
    std::string bytes;
    How how;
    uint64_t extra;
    std::vector<std::string> records;
  } switches[] = {
      {"a record that starts with a zero byte",
       zero_led + kSwitchTerminator,
       How::kTerminator,
       0,
       {"at 0: " + ToHex(zero_led)}},
      {"a record after the terminator",
       kSwitch + kSwitchTerminator + kSwitch,
       How::kLongTerminator,
       20,
       {kSwitchSeen}},
      {"cut record", kSwitch + "ABCDEFG", How::kCutRecord, 7, {kSwitchSeen}},
  };
  for (const auto& c : switches) {
    SCOPED_TRACE(c.what);
    ExpectReading<SwitchesTable>(c.bytes, Strictness::kLenient,
                                 {c.records, "", c.how, c.extra,
                                  c.records.size(), c.records.size() * 20});
  }
}

TEST(TableReaderTest, VisitorErrorEndsTheReading) {
  // The second record is refused, whole or gathered across pieces; later
  // pieces and the end give the same error again.
  const std::string bytes = kFlat + kFlat + kFlat + kAnimatedTerminator;
  for (const std::vector<size_t>& cuts :
       {std::vector<size_t>{}, std::vector<size_t>{30, 40, 60}}) {
    const Outcome got =
        Read<AnimatedTable>(bytes, Strictness::kLenient, cuts, 1);
    EXPECT_EQ(std::vector<std::string>{kFlatSeen}, got.records);
    EXPECT_EQ("animated.lmp: record 2 at byte 23: refused", got.message);
  }
  Records records(0);
  TableReader<SwitchesTable> reader("switches.lmp", &records);
  const std::string two = kSwitch + kSwitch;
  const Status first = reader.Feed(two.data(), two.size());
  EXPECT_EQ("switches.lmp: record 1 at byte 0: refused", MessageOf(first));
  EXPECT_EQ(MessageOf(first), MessageOf(reader.Feed(two.data(), 20)));
  EXPECT_EQ(MessageOf(first), MessageOf(reader.End()));
}

}  // namespace
}  // namespace brixnel
