#include "tables/table_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_file_system.h"
#include "test_util.h"

namespace brixnel {
namespace {

const char kAnimated[] = "animated.lmp";

DataLine AbcDef(int32_t number) {
  DataLine data;
  data.number = number;
  data.first = {'A', 'B', 'C'};
  data.second = {'D', 'E', 'F'};
  return data;
}

// Writes `records` [FLATS] records of "8 ABC DEF" into the animated table
// of `fs`, then readies it to wait and finishes it, as a run does; returns
// the message of the first failure.
std::string WriteFlats(MemoryFileSystem* fs, size_t records) {
  TableWriter<AnimatedTable> writer(fs);
  Status status = writer.OnHeader(SectionKind::Flats);
  for (size_t i = 0; status.ok() && i < records; ++i) {
    status = writer.OnDataLine(SectionKind::Flats, AbcDef(8));
  }
  if (!status.ok()) {
    (void)writer.Abandon();
    return MessageOf(status);
  }
  status = writer.Suspend();
  if (!status.ok()) {
    (void)writer.Abandon();
    return MessageOf(status);
  }
  return MessageOf(writer.Finish());
}

std::string Repeat(const std::string& record, size_t times) {
  std::string bytes;
  for (size_t i = 0; i < times; ++i) bytes += record;
  return bytes;
}

TEST(TableWriterTest, AnimatedRecordsFillBlocksThatAreNoMultipleOfThem) {
  // 23-byte records fill a block to its last whole record; the first block
  // is written whole, later ones behind, and the rest with the terminator,
  // unless more than a start block is left over after the blocks behind.
  const size_t full = TableBlocks::kFirstBlockSize / 23;  // records
  const size_t big = TableBlocks::kBlockSize / 23;
  const struct {
    size_t records;
    std::vector<size_t> writes;
  } cases[] = {
      {0, {4}},
      {1, {27}},
      {full, {full * 23 + 4}},  // the terminator still fits
      {full + 1, {full * 23, 27}},
      {full + big, {full * 23, big * 23, 4}},
      {full + big + 1, {full * 23, big * 23, 27}},
      {full + big + 88, {full * 23, big * 23, 88 * 23 + 4}},  // 2,028 bytes
      {full + big + 89, {full * 23, big * 23, 89 * 23, 4}},   // 2,051
  };
  for (const auto& c : cases) {
    MemoryFileSystem fs;
    EXPECT_EQ("", WriteFlats(&fs, c.records)) << c.records;
    EXPECT_EQ(c.writes, fs.WriteSizes(kAnimated)) << c.records;
    EXPECT_EQ(Repeat(kFlatAbcDef, c.records) + kAnimatedTerminator,
              fs.Table(kAnimated))
        << c.records;
    EXPECT_TRUE(fs.AllClosed()) << c.records;
  }
}

TEST(TableWriterTest, FailedWriteLeavesWholeRecordsWithoutTerminator) {
  const size_t full = TableBlocks::kFirstBlockSize / 23;
  const struct {
    size_t records;
    size_t limit;  // bytes the table may take
    size_t kept;   // whole records left
  } cases[] = {
      {10, 100, 4},                          // in the one write at the end
      {10, 230, 10},                         // the terminator alone
      {10, 232, 10},                         // part of the terminator
      {full + 5, 1000, 43},                  // in the first block
      {full + 5, full * 23 + 30, full + 1},  // in the last write
      // In the first block written behind, while the records go on.
      {full + 50000, full * 23 + 1000, full + 43},
  };
  for (const auto& c : cases) {
    MemoryFileSystem fs;
    fs.FailWriteAfter(kAnimated, c.limit);
    EXPECT_EQ("Error writing animated.lmp", WriteFlats(&fs, c.records))
        << c.limit;
    EXPECT_EQ(Repeat(kFlatAbcDef, c.kept), fs.Table(kAnimated)) << c.limit;
    EXPECT_TRUE(fs.AllClosed()) << c.limit;
  }
}

TEST(TableWriterTest, AnOldTableIsEmptiedOrLeftAsItWasIfThatFails) {
  // A large old file is emptied behind, a small one at once; a failure to
  // empty either is the failure to create the table, whenever it shows, and
  // leaves the file as it was.
  const size_t full = TableBlocks::kFirstBlockSize / 23;
  for (size_t old_size : {size_t{100}, size_t{TableBlocks::kEmptyBehindFrom}}) {
    for (bool fail : {false, true}) {
      for (size_t records : {size_t{0}, size_t{3}, full + 5}) {
        SCOPED_TRACE(std::to_string(old_size) + (fail ? " fail " : " ") +
                     std::to_string(records));
        MemoryFileSystem fs;
        const std::string old(old_size, 'x');
        fs.SetInput(kAnimated, old);
        if (fail) fs.FailEmpty(kAnimated);
        EXPECT_EQ(fail ? "Cannot open animated.lmp for writing" : "",
                  WriteFlats(&fs, records));
        EXPECT_EQ(
            fail ? old : Repeat(kFlatAbcDef, records) + kAnimatedTerminator,
            fs.Table(kAnimated));
        EXPECT_TRUE(fs.AllClosed());
      }
      // A pass that ends by an error of its text readies the table to wait
      // and abandons it: the failure to create it is still the pass's error.
      MemoryFileSystem fs;
      fs.SetInput(kAnimated, std::string(old_size, 'x'));
      if (fail) fs.FailEmpty(kAnimated);
      TableWriter<AnimatedTable> writer(&fs);
      // A small file fails at once, a large one when the pass waits.
      Status status = writer.OnHeader(SectionKind::Flats);
      if (status.ok())
        status = writer.OnDataLine(SectionKind::Flats, AbcDef(8));
      if (status.ok()) status = writer.Suspend();
      EXPECT_EQ(fail ? "Cannot open animated.lmp for writing" : "",
                MessageOf(status));
      (void)writer.Abandon();
      EXPECT_EQ(fail ? std::string(old_size, 'x') : kFlatAbcDef,
                fs.Table(kAnimated));
    }
  }
}

TEST(TableWriterTest, TableStartsAtItsFirstSectionAndTakesBothOfItsSections) {
  MemoryFileSystem fs;
  TableWriter<AnimatedTable> writer(&fs);
  // Another table's header starts nothing.
  EXPECT_TRUE(writer.OnHeader(SectionKind::Switches).ok());
  EXPECT_FALSE(writer.created());
  EXPECT_FALSE(fs.HasTable(kAnimated));
  EXPECT_TRUE(writer.OnHeader(SectionKind::Textures).ok());
  EXPECT_TRUE(writer.created());
  EXPECT_TRUE(writer.OnDataLine(SectionKind::Textures, AbcDef(8)).ok());
  // A later header of the table adds to it.
  EXPECT_TRUE(writer.OnHeader(SectionKind::Flats).ok());
  EXPECT_TRUE(writer.OnDataLine(SectionKind::Flats, AbcDef(8)).ok());
  EXPECT_TRUE(writer.Suspend().ok());
  EXPECT_EQ("", fs.Table(kAnimated));  // a table of one block waits
  EXPECT_TRUE(writer.Finish().ok());
  EXPECT_EQ(ToHex(kTextureAbcDef + kFlatAbcDef + kAnimatedTerminator),
            ToHex(fs.Table(kAnimated)));
  EXPECT_EQ(std::vector<size_t>{50}, fs.WriteSizes(kAnimated));
}

TEST(TableWriterTest, EndsWithoutTableOrTerminatorAsTheRunSays) {
  {
    // A table never started is not made.
    MemoryFileSystem fs;
    TableWriter<SwitchesTable> writer(&fs);
    EXPECT_TRUE(writer.OnHeader(SectionKind::Flats).ok());
    EXPECT_TRUE(writer.Finish().ok());
    EXPECT_FALSE(fs.HasTable("switches.lmp"));
  }
  {
    // An abandoned table keeps its records, without the terminator.
    MemoryFileSystem fs;
    TableWriter<SwitchesTable> writer(&fs);
    EXPECT_TRUE(writer.OnHeader(SectionKind::Switches).ok());
    EXPECT_TRUE(writer.OnDataLine(SectionKind::Switches, AbcDef(1)).ok());
    EXPECT_TRUE(writer.Abandon().ok());
    EXPECT_EQ(ToHex(kSwitchAbcDef), ToHex(fs.Table("switches.lmp")));
    EXPECT_TRUE(fs.AllClosed());
  }
  {
    MemoryFileSystem fs;
    fs.FailCreate("switches.lmp");
    TableWriter<SwitchesTable> writer(&fs);
    EXPECT_EQ("Cannot open switches.lmp for writing",
              MessageOf(writer.OnHeader(SectionKind::Switches)));
    EXPECT_FALSE(writer.created());
  }
}

}  // namespace
}  // namespace brixnel
