// Whole conversions in memory: both passes, both tables byte for byte.
#include "driver/convert.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "memory_file_system.h"
#include "reference_model.h"
#include "tables/table_writer.h"
#include "test_util.h"

namespace brixnel {
namespace {

using namespace std::string_literals;

const char kSwitches[] = "switches.lmp";
const char kAnimated[] = "animated.lmp";
const char kPath[] = "defs.DAT";

// Converts `input` in `fs` and returns the message ("" on success).
std::string ConvertIn(MemoryFileSystem* fs, const std::string& input) {
  fs->SetInput(kPath, input);
  Status status = Convert(kPath, fs);
  EXPECT_TRUE(fs->AllClosed());
  return status.ok() ? "" : FormatMessage(status.error());
}

// Expects both tables to hold exactly these bytes; "-" for a table that must
// not have been created.
void ExpectTables(const MemoryFileSystem& fs, const std::string& switches,
                  const std::string& animated, const std::string& context) {
  for (auto [name, bytes] :
       {std::pair{kSwitches, switches}, std::pair{kAnimated, animated}}) {
    EXPECT_EQ(bytes != "-", fs.HasTable(name)) << context << name;
    if (bytes != "-") {
      EXPECT_EQ(ToHex(bytes), ToHex(fs.Table(name))) << context << name;
    }
  }
}

// A definition file and what converting it must give.
struct Conversion {
  std::string input;
  std::string message;   // "" for success
  std::string switches;  // "-" when the table must not exist
  std::string animated;
};

void ExpectConversion(const Conversion& c) {
  const std::string context = c.input.substr(0, 60);
  MemoryFileSystem fs;
  EXPECT_EQ(c.message, ConvertIn(&fs, c.input)) << context;
  ExpectTables(fs, c.switches, c.animated, context);
}

TEST(ConvertTest, WritesExactRecords) {
  const std::vector<Conversion> cases = {
      {"[SWITCHES]\n1 ABC DEF\n[FLATS]\n", "",
       kSwitchAbcDef + kSwitchTerminator, kAnimatedTerminator},
      {"[SWITCHES]\n[FLATS]\n", "", kSwitchTerminator, kAnimatedTerminator},
      {"[SWITCHES]\n1,ABC,DEF\n1 , ABC , DEF\n[TEXTURES]\n", "",
       kSwitchAbcDef + kSwitchAbcDef + kSwitchTerminator, kAnimatedTerminator},
      // The table ends with its terminator also when [SWITCHES] ends the file.
      {"[SWITCHES]\n1 ABC DEF\n", "", kSwitchAbcDef + kSwitchTerminator, "-"},
      {"[FLATS]\n8 ABC DEF\n", "", "-", kFlatAbcDef + kAnimatedTerminator},
      {"[TEXTURES]\n8 ABC DEF\n", "", "-",
       kTextureAbcDef + kAnimatedTerminator},
      {"[TEXTURES]\n8 ABC DEF\n[FLATS]\n8 ABC DEF\n[textures]\n8,ABC,DEF\n", "",
       "-",
       kTextureAbcDef + kFlatAbcDef + kTextureAbcDef + kAnimatedTerminator},
      {"[FLATS]\n8 ABC DEF\n[SWITCHES]\n1 ABC DEF\n", "",
       kSwitchAbcDef + kSwitchTerminator, kFlatAbcDef + kAnimatedTerminator},
      {"[SWITCHES]\n65535 A B\n65536 A B\n2147483647 A B\n", "",
       Hex("41 00 00 00 00 00 00 00 00 42 00 00 00 00 00 00 00 00 FF FF"
           "41 00 00 00 00 00 00 00 00 42 00 00 00 00 00 00 00 00 00 00"
           "41 00 00 00 00 00 00 00 00 42 00 00 00 00 00 00 00 00 FF FF") +
           kSwitchTerminator,
       "-"},
      {"[FLATS]\n65536 A B\n2147483647 ABCDEFGHIJKL B\n", "", "-",
       Hex("00 41 00 00 00 00 00 00 00 00 42 00 00 00 00 00 00 00 00"
           "00 00 01 00"
           "00 41 42 43 44 45 46 47 48 49 42 00 00 00 00 00 00 00 00"
           "FF FF FF 7F") +
           kAnimatedTerminator},
      // Data lines outside the table's sections are passed over unsplit.
      {"3\n[SWITCHES]\n1 ABC DEF\n[FLATS]\n", "",
       kSwitchAbcDef + kSwitchTerminator, kAnimatedTerminator},
      {"# nothing but remarks\n\n", "", "-", "-"},
  };
  for (const Conversion& c : cases) ExpectConversion(c);
}

TEST(ConvertTest, OneLineOfEachSectionGivesOneRecordOfEach) {
  ExpectConversion(
      {"[SWITCHES]\n1 A B\n[FLATS]\n2 C D\n[TEXTURES]\n3 E F\n", "",
       SwitchRecord(Field("A"), Field("B")) + kSwitchTerminator,
       AnimRecord("00", Field("C"), Field("D"), "02 00 00 00") +
           AnimRecord("01", Field("E"), Field("F"), "03 00 00 00") +
           kAnimatedTerminator});
}

TEST(ConvertTest, FailingLineLeavesTheRecordsBeforeIt) {
  const Conversion cases[] = {
      {"[SWITCHES]\n1 ABC DEF\n1 ABC\n1 ABC DEF\n[FLATS]\n8 ABC DEF\n",
       "Bad syntax on line 3, missing third token", kSwitchAbcDef, "-"},
      {"[SWITCHES]\n1 ABC DEF\n1\n",
       "Bad syntax on line 3, missing second token", kSwitchAbcDef, "-"},
      {"[SWITCHES]\n1 ABC DEF\n2147483648\n",
       "Bad syntax on line 3, number out of range", kSwitchAbcDef, "-"},
      {"[SWITCHES]\n1 ABC DEF\n[FLATS]\n8 ABC DEF\n[TEXTURES]\n\n8 ABC\n",
       "Bad syntax on line 7, missing third token",
       kSwitchAbcDef + kSwitchTerminator, kFlatAbcDef},
      {"[SWITCHES]\n1 ABC DEF\n[TEXTURES]\n8 ABC DEF\n4294967304 ABC DEF\n",
       "Bad syntax on line 5, number out of range",
       kSwitchAbcDef + kSwitchTerminator, kTextureAbcDef},
      // Header and first-character errors stop the first pass, for the
      // whole file.
      {"[SWITCHES]\n1 ABC DEF\n[FLATS]\n8 ABC DEF\n[TEXTURES]\nx\n",
       "Bad syntax, line 6 does not begin with a number", kSwitchAbcDef, "-"},
  };
  for (const Conversion& c : cases) ExpectConversion(c);
}

// Many records, so that the tables are written in several blocks.
std::string LargeInput() {
  std::string input = "[SWITCHES]\n";
  for (int i = 0; i < 5000; ++i) input += "1 ABC DEF\n";
  input += "[FLATS]\n";
  for (int i = 0; i < 5000; ++i) input += "8 ABC DEF\n";
  return input;
}

TEST(ConvertTest, ReportsTablesThatCannotBeWritten) {
  for (const char* table : {kSwitches, kAnimated}) {
    const size_t record = table == kSwitches ? 20 : 23;
    for (bool large : {false, true}) {
      SCOPED_TRACE(table);
      std::string input =
          large ? LargeInput() : "[SWITCHES]\n1 A B\n[FLATS]\n8 A B\n";
      MemoryFileSystem whole;
      ASSERT_EQ("", ConvertIn(&whole, input));
      const std::string complete = whole.Table(table);
      {
        MemoryFileSystem fs;
        fs.FailCreate(table);
        EXPECT_EQ(std::string("Cannot open ") + table + " for writing",
                  ConvertIn(&fs, input));
      }
      // A failing write leaves whole records only: limits inside a record
      // and inside the terminator (the small tables are 40 and 27 bytes).
      std::vector<size_t> limits = {0, 23, 25, 30};
      if (large) limits.push_back(70000);  // a failure after whole blocks
      for (size_t limit : limits) {
        SCOPED_TRACE(limit);
        if (limit >= complete.size()) continue;
        MemoryFileSystem fs;
        fs.FailWriteAfter(table, limit);
        EXPECT_EQ(std::string("Error writing ") + table, ConvertIn(&fs, input));
        const std::string left = fs.Table(table);
        EXPECT_EQ(limit / record * record, left.size());
        EXPECT_EQ(complete.substr(0, left.size()), left);
      }
      {
        MemoryFileSystem fs;
        fs.FailClose(table);
        EXPECT_EQ(std::string("Error writing ") + table, ConvertIn(&fs, input));
      }
    }
  }
}

TEST(ConvertTest, TablesAreWrittenInFullBlocksHoweverSmallTheyStart) {
  // The table's first block grows in memory before anything is written: the
  // sink gets the whole table at its end, or else a full first block of
  // switch records first, and every byte arrives.
  const size_t start = TableBlocks::kStartBlockSize / 20;  // records
  const size_t full = TableBlocks::kFirstBlockSize / 20;
  const struct {
    size_t records;
    std::vector<size_t> writes;
  } cases[] = {
      {0, {20}},
      {start - 1, {start * 20}},       // records and terminator fit the start
      {start, {start * 20 + 20}},      // the terminator overflows it
      {start + 1, {start * 20 + 40}},  // a record does
      {full - 1, {full * 20}},
      {full, {full * 20, 20}},
      {full + 1, {full * 20, 40}},
  };
  for (const auto& c : cases) {
    std::string input = "[SWITCHES]\n", table;
    for (size_t i = 0; i < c.records; ++i) {
      input += "1 ABC DEF\n";
      table += kSwitchAbcDef;
    }
    MemoryFileSystem fs;
    EXPECT_EQ("", ConvertIn(&fs, input));
    EXPECT_EQ(table + kSwitchTerminator, fs.Table(kSwitches)) << c.records;
    EXPECT_EQ(c.writes, fs.WriteSizes(kSwitches)) << c.records;
  }
}

TEST(ConvertTest, WriteThatFailsBehindIsTheErrorOfTheRun) {
  // A table of several blocks is written behind the scanning, so a write
  // that fails may come to light only after a later error has been read.
  // The write failed first: it is the error, and the table holds the whole
  // records written before it, whatever came later.
  enum Later { kNothing, kTokenError, kReadError, kChangedInput };
  const struct {
    const char* what;
    Later later;
    const char* table;  // the table whose pass meets it
  } cases[] = {
      {"nothing after", kNothing, kSwitches},
      {"nothing after", kNothing, kAnimated},
      {"a token error after", kTokenError, kSwitches},
      {"a token error after", kTokenError, kAnimated},
      // A read error in the animated pass would end the switches pass first.
      {"a read error after", kReadError, kSwitches},
      // Only the animated pass compares the two readings.
      {"the input changed after", kChangedInput, kAnimated},
  };
  // 80,000 records make tables of 1.6 and 1.8 MB; the limit falls in the
  // second block, the first one written behind.
  const size_t limit = 100000;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.table) + ", " + c.what);
    const bool switches = c.table == kSwitches;
    const size_t record = switches ? 20 : 23;
    std::string input =
        switches ? "[SWITCHES]\n" : "[SWITCHES]\n1 A B\n[FLATS]\n";
    for (int i = 0; i < 80000; ++i) {
      input += switches ? "1 ABC DEF\n" : "8 ABC DEF\n";
    }
    if (c.later == kTokenError) input += "1 ABC\n";
    auto inject = [&](MemoryFileSystem* fs) {
      if (c.later == kReadError) fs->FailReadAfter(input.size() - 3);
      if (c.later == kChangedInput) {
        std::string edited = input;
        edited[edited.size() - 2] = 'X';
        fs->RewriteInputDuringRead(kPath, 2, input.size() - 10, edited);
      }
    };
    MemoryFileSystem clean;
    inject(&clean);
    const std::string message = ConvertIn(&clean, input);
    EXPECT_EQ(c.later == kNothing, message.empty()) << message;
    MemoryFileSystem fs;
    inject(&fs);
    fs.FailWriteAfter(c.table, limit);
    EXPECT_EQ(std::string("Error writing ") + c.table, ConvertIn(&fs, input));
    EXPECT_EQ(clean.Table(c.table).substr(0, limit / record * record),
              fs.Table(c.table));
  }
}

TEST(ConvertTest, RefusesTablesThatAreAnotherFileOfTheRun) {
  // (link name, its target, input, the table refused); the refused table is
  // never created, also when the run writes only one table.
  const struct {
    const char* link;
    const char* target;
    std::string input;
    const char* refused;
  } cases[] = {
      {kAnimated, kSwitches, "[SWITCHES]\n1 A B\n[FLATS]\n8 A B\n", kSwitches},
      {kSwitches, kAnimated, "[SWITCHES]\n1 A B\n[FLATS]\n8 A B\n", kSwitches},
      {kAnimated, kSwitches, "[SWITCHES]\n1 A B\n", kSwitches},
      {kAnimated, kSwitches, "[FLATS]\n8 A B\n", kAnimated},
      {kSwitches, kPath, "[SWITCHES]\n1 A B\n", kSwitches},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.link) + " -> " + c.target + ", " + c.input);
    MemoryFileSystem fs;
    fs.Link(c.link, c.target);
    EXPECT_EQ(std::string("Cannot open ") + c.refused + " for writing",
              ConvertIn(&fs, c.input));
    EXPECT_FALSE(fs.HasTable(c.refused));
  }
  for (const char* table : {kSwitches, kAnimated}) {
    MemoryFileSystem fs;  // another run writes this table file
    fs.HoldByAnotherRun(table);
    EXPECT_EQ(std::string("Cannot open ") + table + " for writing",
              ConvertIn(&fs, "[SWITCHES]\n1 A B\n[FLATS]\n8 A B\n"));
    EXPECT_FALSE(fs.HasTable(table));
  }
}

TEST(ConvertTest, InputFaultsEndTheRunWithTheSwitchesTableIncomplete) {
  using Change = MemoryFileSystem::Change;
  const std::string input = "[SWITCHES]\n1 ABC DEF\n[FLATS]\n8 ABC DEF\n";
  // The switches table gets its terminator only once the second reading
  // has agreed with the first: a run that ends before has its records only.
  const struct {
    const char* what;
    void (*inject)(MemoryFileSystem* fs, const std::string& input);
    std::string input;
    std::string message;
    std::string switches;  // what switches.lmp holds afterwards, "*": any
  } cases[] = {
      {"renamed over between the passes, same bytes",
       [](MemoryFileSystem* fs, const std::string& in) {
         fs->ChangeInputAt(kPath, 2, Change::kRenamedOver, in);
       },
       input, "Error reading defs.DAT", kSwitchAbcDef},
      {"grown between the passes",
       [](MemoryFileSystem* fs, const std::string& in) {
         fs->ChangeInputAt(kPath, 2, Change::kRewritten, in + "8 GHI JKL\n");
       },
       input, "Error reading defs.DAT", kSwitchAbcDef},
      {"cut between the passes",
       [](MemoryFileSystem* fs, const std::string& in) {
         fs->ChangeInputAt(kPath, 2, Change::kRewritten, in.substr(0, 20));
       },
       input, "Error reading defs.DAT", kSwitchAbcDef},
      {"only the modification time moved",
       [](MemoryFileSystem* fs, const std::string& in) {
         fs->ChangeInputAt(kPath, 2, Change::kRewritten, in);
       },
       input, "Error reading defs.DAT", kSwitchAbcDef},
      {"cannot be opened again",
       [](MemoryFileSystem* fs, const std::string&) {
         fs->FailOpenAfter(kPath, 1);
       },
       input, "Cannot open defs.DAT for reading", kSwitchAbcDef},
      {"a read fails in the first pass",
       [](MemoryFileSystem* fs, const std::string&) {
         fs->FailReadAfter(30000);
       },
       LargeInput(), "Error reading defs.DAT", "*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    c.inject(&fs, c.input);
    EXPECT_EQ(c.message, ConvertIn(&fs, c.input));
    if (c.switches != "*") {
      EXPECT_EQ(c.switches, fs.Table(kSwitches));
    }
    EXPECT_FALSE(fs.HasTable(kAnimated));
  }
}

TEST(ConvertTest, SecondReadingCreatesTheAnimatedTableAtItsFirstHeader) {
  // When the first reading met [FLATS], the second creates the animated
  // table at its first header, [SWITCHES] here, so that an old file is
  // emptied while the lines up to [FLATS] are passed over. A second reading
  // that fails before any header leaves the table alone.
  const std::string input = "[SWITCHES]\n1 ABC DEF\n" + std::string(400, ';') +
                            "\n" + "[FLATS]\n8 ABC DEF\n";
  for (size_t readable : {size_t{5}, size_t{300}}) {
    SCOPED_TRACE(readable);
    MemoryFileSystem fs;
    fs.SetInput(kAnimated, "an old table");
    fs.FailReadAfter(readable, 2);
    EXPECT_EQ("Error reading defs.DAT", ConvertIn(&fs, input));
    EXPECT_EQ(kSwitchAbcDef, fs.Table(kSwitches));
    // Not opened for writing at all, or emptied.
    EXPECT_EQ(readable == 300, fs.HasTable(kAnimated));
    EXPECT_EQ("", fs.Table(kAnimated));
  }
}

TEST(ConvertTest, SwitchesTableIsCompleteOnlyOnceBothReadingsAgree) {
  // The animated pass fails in its own lines at line 5 and reads on to the
  // end unsplit: the switches table gets its terminator only if the two
  // readings agree, and the run reports the pass's own error either way
  // unless they do not.
  std::string input =
      "[SWITCHES]\n1 ABC DEF\n[FLATS]\n8 ABC DEF\n8 ABC\n8 GHI JKL\n";
  // More than the reader buffers at once, so that a read fails after line 5.
  for (int i = 0; i < 8; ++i) {
    input += "; the rest is read only for its checksum, unsplit\n8 MNO PQR\n";
  }
  const std::string missing = "Bad syntax on line 5, missing third token";
  const std::string changed = "Error reading defs.DAT";
  // The same size, with a byte changed after the failing line, and one in
  // the switches line.
  std::string late_edit = input;
  late_edit[late_edit.size() - 2] = 'X';
  std::string early_edit = input;
  early_edit[19] = 'X';  // 1 ABC DEX
  ASSERT_EQ("1 ABC DEX", early_edit.substr(11, 9));
  const struct {
    const char* what;
    std::string input;
    std::function<void(MemoryFileSystem*)> inject;
    std::string message;
    std::string switches;
  } cases[] = {
      {"unchanged", input, nullptr, missing, kSwitchAbcDef + kSwitchTerminator},
      {"bytes after a 0x1A mark differ",
       input + "\x1A"
               "after",
       [&](MemoryFileSystem* fs) {
         fs->RewriteInputDuringRead(kPath, 2, input.size() + 2,
                                    input +
                                        "\x1A"
                                        "other");
       },
       missing, kSwitchAbcDef + kSwitchTerminator},
      {"rewritten after the failing line in the second reading", input,
       [&](MemoryFileSystem* fs) {
         fs->RewriteInputDuringRead(kPath, 2, 50, late_edit);
       },
       changed, kSwitchAbcDef},
      {"rewritten during the first reading", input,
       [&](MemoryFileSystem* fs) {
         fs->RewriteInputDuringRead(kPath, 1, 50, early_edit);
       },
       changed, kSwitchAbcDef},
      {"reading on fails", input,
       [&](MemoryFileSystem* fs) { fs->FailReadAfter(input.size() - 3, 2); },
       changed, kSwitchAbcDef},
      // A failure to complete the table comes after the pass's error.
      {"the terminator cannot be written", input,
       [](MemoryFileSystem* fs) { fs->FailWriteAfter(kSwitches, 20); }, missing,
       kSwitchAbcDef},
      {"the table cannot be closed", input,
       [](MemoryFileSystem* fs) { fs->FailClose(kSwitches); }, missing,
       kSwitchAbcDef + kSwitchTerminator},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::vector<size_t> sizes : {std::vector<size_t>{}, {1}, {7, 3}}) {
      MemoryFileSystem fs;
      fs.SetReadSizes(sizes);
      if (c.inject) c.inject(&fs);
      EXPECT_EQ(c.message, ConvertIn(&fs, c.input));
      EXPECT_EQ(ToHex(c.switches), ToHex(fs.Table(kSwitches)));
      EXPECT_EQ(ToHex(kFlatAbcDef), ToHex(fs.Table(kAnimated)));
    }
  }
}

TEST(ConvertTest, FailureToCompleteTheSwitchesTableIsTheRunsError) {
  // Both readings agreed and no line failed: the switches table's terminator
  // is the first to be written, and the animated table gets none after it
  // failed.
  const std::string input = "[SWITCHES]\n1 ABC DEF\n[FLATS]\n8 ABC DEF\n";
  for (bool at_close : {false, true}) {
    SCOPED_TRACE(at_close);
    MemoryFileSystem fs;
    if (at_close) {
      fs.FailClose(kSwitches);
    } else {
      fs.FailWriteAfter(kSwitches, 20);
    }
    EXPECT_EQ("Error writing switches.lmp", ConvertIn(&fs, input));
    EXPECT_EQ(ToHex(kFlatAbcDef), ToHex(fs.Table(kAnimated)));
  }
  // A large table read on through many blocks after its error.
  std::string large = LargeInput() + "8 ABC\n";
  for (int i = 0; i < 20000; ++i) large += "8 GHI JKL\n";
  MemoryFileSystem fs;
  EXPECT_EQ("Bad syntax on line 10003, missing third token",
            ConvertIn(&fs, large));
  // Every record before the failing line: the switches with their
  // terminator, the animations without.
  std::string switches;
  std::string animated;
  for (int i = 0; i < 5000; ++i) {
    switches += kSwitchAbcDef;
    animated += kFlatAbcDef;
  }
  EXPECT_TRUE(switches + kSwitchTerminator == fs.Table(kSwitches));
  EXPECT_TRUE(animated == fs.Table(kAnimated));
}

TEST(ConvertTest, RewritesOnlyTheBytesShowFailTheRunWithNoTableComplete) {
  // Same size and the stamp put back: only the checksum of the two readings
  // sees these. Both tables are left without their terminators.
  using Change = MemoryFileSystem::Change;
  const std::string input =
      "[SWITCHES]\n1 ABC DEF\n2 GHI JKL\n[FLATS]\n8 ABC DEF\n";
  const std::string swapped =
      "[SWITCHES]\n2 GHI JKL\n1 ABC DEF\n[FLATS]\n8 ABC DEF\n";
  const std::string edited =
      "[SWITCHES]\n1 ABC DEF\n2 GHI JKL\n[FLATS]\n8 ABC DEX\n";
  const struct {
    const char* what;
    void (*inject)(MemoryFileSystem* fs);
    // What each reading saw: the switches table is written from the first,
    // the animated table from the second.
    std::string first;
    std::string second;
  } cases[] = {
      {"two lines swapped between the readings",
       [](MemoryFileSystem* fs) {
         fs->ChangeInputAt(
             kPath, 2, Change::kRewrittenUnseen,
             "[SWITCHES]\n2 GHI JKL\n1 ABC DEF\n[FLATS]\n8 ABC DEF\n");
       },
       input, swapped},
      {"a name edited between the readings",
       [](MemoryFileSystem* fs) {
         fs->ChangeInputAt(
             kPath, 2, Change::kRewrittenUnseen,
             "[SWITCHES]\n1 ABC DEF\n2 GHI JKL\n[FLATS]\n8 ABC DEX\n");
       },
       input, edited},
      {"rewritten during the first reading",
       [](MemoryFileSystem* fs) {
         fs->RewriteInputDuringRead(
             kPath, 1, 20,
             "[SWITCHES]\n2 GHI JKL\n1 ABC DEF\n[FLATS]\n8 ABC DEF\n");
       },
       input.substr(0, 20) + swapped.substr(20), swapped},
      {"rewritten during the second reading",
       [](MemoryFileSystem* fs) {
         fs->RewriteInputDuringRead(
             kPath, 2, 30,
             "[SWITCHES]\n1 ABC DEF\n2 GHI JKL\n[FLATS]\n8 ABC DEX\n");
       },
       input, edited},
  };
  ASSERT_EQ(input.size(), swapped.size());
  ASSERT_EQ(input.size(), edited.size());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::vector<size_t> sizes : {std::vector<size_t>{}, {1}, {7, 3}}) {
      MemoryFileSystem fs;
      fs.SetReadSizes(sizes);
      c.inject(&fs);
      EXPECT_EQ("Error reading defs.DAT", ConvertIn(&fs, input));
      // Each table holds its records, without a terminator.
      EXPECT_EQ(ToHex(ReferenceConvert(c.first).switches.substr(0, 40)),
                ToHex(fs.Table(kSwitches)));
      EXPECT_EQ(ToHex(ReferenceConvert(c.second).animated.substr(0, 23)),
                ToHex(fs.Table(kAnimated)));
    }
  }
  // The same bytes written back unseen are no change: the run succeeds.
  MemoryFileSystem fs;
  fs.ChangeInputAt(kPath, 2, Change::kRewrittenUnseen, input);
  EXPECT_EQ("", ConvertIn(&fs, input));
  const ReferenceOutcome model = ReferenceConvert(input);
  ExpectTables(fs, model.switches, model.animated, input);
}

TEST(ConvertTest, OutcomeDoesNotDependOnHowTheInputArrives) {
  std::string input = LargeInput() + "[TEXTURES]\r\n5,A,B\r\n6 C\r\n";
  MemoryFileSystem whole;
  std::string message = ConvertIn(&whole, input);
  EXPECT_EQ("Bad syntax on line 10005, missing third token", message);
  MemoryFileSystem trickle;
  trickle.SetReadSizes({1, 2, 3, 255, 256, 257});
  EXPECT_EQ(message, ConvertIn(&trickle, input));
  EXPECT_EQ(whole.Table(kSwitches), trickle.Table(kSwitches));
  EXPECT_EQ(whole.Table(kAnimated), trickle.Table(kAnimated));
}

TEST(ConvertTest, HostileInputEndsInOneClearOutcome) {
  std::string garbage = "\x89PNG\r\n\x1A\n";
  for (int i = 0; i < 4096; ++i) garbage += static_cast<char>(i * 7919 % 251);
  const Conversion cases[] = {
      {"", "", "-", "-"},
      {"\x1A", "", "-", "-"},
      {std::string(1000, '\x1A'), "", "-", "-"},
      {std::string(5000, '\r'), "", "-", "-"},
      {garbage, "Bad syntax, line 1 does not begin with a number", "-", "-"},
      {"\0\0\0\n\0[FLATS]\n"s, "", "-", "-"},
      {"[FLATS]\n8 ABC\0 DEF\n"s, "Bad syntax on line 2, missing third token",
       "-", ""},
      // Names are bytes: invalid UTF-8 passes through unchanged.
      {"[FLATS]\n8 \xC3\x28\xFF \xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE\xFE\n", "",
       "-",
       Hex("00 C3 28 FF 00 00 00 00 00 00 FE FE FE FE FE FE FE FE FE"
           "08 00 00 00 FF FF FF FF")},
      // A line of several megabytes is read as pieces of 255 bytes.
      {"[FLATS]\n" + std::string(5 << 20, 'A') + "\n",
       "Bad syntax, line 2 does not begin with a number", "-", "-"},
      {std::string(5 << 20, '1') + "\n[FLATS]\n", "", "-", kAnimatedTerminator},
      {"[SWITCHES]\n" + std::string(5 << 20, '1'),
       "Bad syntax on line 2, number out of range", "", "-"},
  };
  for (const Conversion& c : cases) ExpectConversion(c);
}

}  // namespace
}  // namespace brixnel
