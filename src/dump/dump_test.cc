// brixdump in memory: its argument parsing, its refusals with their exact
// messages, and the exact text it writes.
#include "dump/dump.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "memory_file_system.h"
#include "memory_run.h"
#include "test_util.h"

namespace brixnel {
namespace {

using namespace std::string_literals;

// What every strict refusal of a table says to do.
const std::string kHint =
    "; convert the definition file again if you have it, or use --lenient to "
    "dump what can be written";

// The pair of tables to dump; std::nullopt for a table that is absent.
ReferenceOutcome Tables(std::optional<std::string> switches,
                        std::optional<std::string> animated) {
  // The has_ flags keep apart two cases that the strings alone would merge. An absent table and an
  // empty one both give an empty string here, but an empty table that is present must be refused
  // for its missing terminator, while an absent one is left out of the dump.
  ReferenceOutcome tables;
  tables.has_switches = switches.has_value();
  tables.has_animated = animated.has_value();
  tables.switches = switches.value_or("");
  tables.animated = animated.value_or("");
  return tables;
}

// `count` records of each table, numbered in their names, without the
// tables' terminators.
struct Records {
  // The terminators are left off so that a test can put something else behind the records, such as
  // a terminator that is cut short.
  std::string switches;
  std::string animated;
};
// A switch record takes 20 bytes and an animated record 23, so `count` gives table sizes directly:
// 5000 records are 100000 and 115000 bytes.
Records ManyRecords(int count) {
  Records records;
  for (int i = 0; i < count; ++i) {
    // The number in the name makes each record differ from its neighbours, so a record that is
    // lost, repeated or moved shows up in the text.
    records.switches +=
        SwitchRecord(Field("S" + std::to_string(i)), Field("T"));
    // Records 0, 3, 6 and so on are textures, the two after each of them flats. The dump therefore
    // has to change sections again and again instead of writing one block of each kind.
    records.animated += AnimRecord(i % 3 ? "00" : "01", Field("F"),
                                   Field("G" + std::to_string(i)));
  }
  return records;
}

// Compares the whole text byte for byte. The number column is as wide as the widest number of both
// tables: 2147483647 has ten digits, so the switch lines are padded to ten as well, although their
// own numbers need five at most. The names are padded by bytes, not by characters.
TEST(DumpTest, WritesACanonicalDefinitionFile) {
  // The second record tests the limits of a switch: a name with `;`, `#` and `[`, which must not
  // be taken for a remark or a section, a name that fills its nine bytes with no zero byte behind
  // it, and FF FF, which is read as the unsigned 65535.
  const std::string switches =
      SwitchRecord(Field("LEVERA1"), Field("LEVERA2")) +
      SwitchRecord(Field("AB;#["), "NINEBYTES", "FF FF") + kSwitchTerminator;
  // The kinds run flat, flat, texture, flat. Records keep their order, since converting back must
  // give the same table, so the last one opens a second [FLATS] section. FF FF FF 7F is
  // little-endian for 2147483647, the largest signed 32-bit number.
  const std::string animated =
      AnimRecord("00", Field("MAGMA01"), Field("MAGMA04")) +
      AnimRecord("00", Field("A"), Field("B\r"), "FF FF FF 7F") +
      AnimRecord("01", Field("\xC3\xA9\r"), Field("X")) +
      AnimRecord("00", Field("P"), Field("Q")) + kAnimatedTerminator;
  // The carriage returns in the two names are allowed, but a remark gives their position, counted
  // from 1, and their value: `second name 2=0D` is the second byte of "B\r".
  MemoryDump dump = DumpInMemory(Tables(switches, animated));
  EXPECT_EQ("", dump.message);
  EXPECT_EQ(
      "; Definition file made by brixdump " BRIXNEL_VERSION_TEXT
      " from switches.lmp and animated.lmp.\n"
      "; brixnel converts it back into the same tables.\n"
      "[SWITCHES]\n"
      "; number    first      second\n"
      "1           LEVERA1    LEVERA2\n"
      "65535       AB;#[      NINEBYTES\n"
      "[FLATS]\n"
      "8           MAGMA01    MAGMA04\n"
      "2147483647  A          B\r ; bytes an editor may change: second "
      "name 2=0D\n"
      "[TEXTURES]\n"
      "8           \xC3\xA9\r        X ; bytes an editor may change: first "
      "name 3=0D\n"
      "[FLATS]\n"
      "8           P          Q\n",
      dump.text);
}

// A table without records still has to leave its section header, because the header is what tells
// the converter to make that table. An absent table leaves no header, and no column remark is
// written where no data line follows.
TEST(DumpTest, TablesOfOnlyATerminatorKeepTheirHeaders) {
  const struct {
    ReferenceOutcome tables;
    std::string text;  // after the two remark lines
  } cases[] = {
      {Tables(kSwitchTerminator, std::nullopt), "[SWITCHES]\n"},
      {Tables(kSwitchTerminator, kAnimatedTerminator), "[SWITCHES]\n[FLATS]\n"},
      {Tables(std::nullopt, kAnimatedTerminator), "[FLATS]\n"},
  };
  for (const auto& c : cases) {
    // The headers follow the order of the tables, switches before animated, as the second case
    // shows.
    MemoryDump dump = DumpInMemory(c.tables);
    EXPECT_EQ("", dump.message);
    // The remark lines hold no `[`, so the first one found starts the first section header.
    EXPECT_EQ(c.text, dump.text.substr(dump.text.find('[')));
  }
}

// Runs the strict mode over tables that have no exact text. A message gives the record, counted
// from 1, and the byte where that record starts, counted from 0, so the expected offsets are
// multiples of the record size.
TEST(DumpTest, RefusesWhatADefinitionFileCannotExpress) {
  // At 20 bytes a record, `ab + ab + ab.substr(0, 7)` breaks off in record 3 at byte 40, 7 bytes
  // in.
  const std::string ab = SwitchRecord(Field("A"), Field("B"));
  // At 23 bytes a record, two of these and a loose FF FF break off in record 3 at byte 46. Two FF
  // bytes are too few for the animated terminator, which has four.
  const std::string flat = AnimRecord("00", Field("A"), Field("B"));
  const struct {
    ReferenceOutcome tables;
    // The wording changes with the count, as in `1 byte follows` against `20 bytes follow`, so a
    // case of one byte stands beside one of several.
    std::string message;
  } cases[] = {
      {Tables("", std::nullopt),
       "switches.lmp: record 1 at byte 0: the table ends without its "
       "terminator" +
           kHint},
      {Tables((ab + ab + ab.substr(0, 7)), std::nullopt),
       "switches.lmp: record 3 at byte 40: the table ends 7 bytes into a "
       "record, without its terminator" +
           kHint},
      {Tables(std::nullopt, (flat + flat + Hex("FF FF"))),
       "animated.lmp: record 3 at byte 46: the table ends 2 bytes into a "
       "record, without its terminator" +
           kHint},
      {Tables(std::nullopt, flat),
       "animated.lmp: record 2 at byte 23: the table ends without its "
       "terminator" +
           kHint},
      {Tables((ab + kSwitchTerminator + ab), std::nullopt),
       "switches.lmp: record 2 at byte 20: 20 bytes follow the terminator, "
       "which ends the table" +
           kHint},
      {Tables(std::nullopt, (kAnimatedTerminator + "x")),
       "animated.lmp: record 1 at byte 0: 1 byte follows the terminator, "
       "which ends the table" +
           kHint},
      {Tables(std::nullopt, (flat + AnimRecord("02", Field("A"), Field("B")) +
                             kAnimatedTerminator)),
       "animated.lmp: record 2 at byte 23: kind 2 is neither 0 ([FLATS]) nor 1 "
       "([TEXTURES])" +
           kHint},
      {Tables(std::nullopt,
              (AnimRecord("FF", Field("A"), Field("B")) + kAnimatedTerminator)),
       "animated.lmp: record 1 at byte 0: kind 255 is neither 0 ([FLATS]) nor "
       "1 ([TEXTURES])" +
           kHint},
      {Tables(std::nullopt,
              (flat + AnimRecord("01", Field("A"), Field("B"), "FF FF FF FF") +
               kAnimatedTerminator)),
       "animated.lmp: record 2 at byte 23: number -1 cannot be written in a "
       "definition file" +
           kHint},
      {Tables((ab + SwitchRecord(Field(""), Field("B")) + kSwitchTerminator),
              std::nullopt),
       "switches.lmp: record 2 at byte 20: first name is empty" + kHint},
      {Tables((SwitchRecord(Field("A"), std::string(9, '\0'), "05 00") +
               kSwitchTerminator),
              std::nullopt),
       "switches.lmp: record 1 at byte 0: second name is empty" + kHint},
      {Tables((SwitchRecord(Field("A B"), Field("B")) + kSwitchTerminator),
              std::nullopt),
       "switches.lmp: record 1 at byte 0: first name holds the byte 0x20, "
       "which a name in a definition file cannot hold" +
           kHint},
      {Tables((SwitchRecord(Field("A"), "AB\0CD\0\0\0\0"s) + kSwitchTerminator),
              std::nullopt),
       "switches.lmp: record 1 at byte 0: second name holds the byte 0x43 "
       "after the zero byte that ends it" +
           kHint},
  };
  for (const auto& c : cases) {
    MemoryDump dump = DumpInMemory(c.tables);
    // The message of the first problem found is the whole outcome. A strict run does not collect
    // further problems.
    EXPECT_EQ(c.message, dump.message);
    EXPECT_EQ("", dump.text) << "nothing is written before every check";
  }
  // Each forbidden byte, in either name of either table.
  for (char c : {'\t', ',', '\n', '\x1A'}) {
    // The byte goes second in the name, behind a good letter, so a check of the first byte alone
    // would miss it.
    const std::string name = Field(std::string("A") + c);
    // The good record in front moves the bad one to record 2 at byte 23, which shows that the
    // position is counted and not fixed.
    const std::string animated =
        flat + AnimRecord("01", Field("A"), name) + kAnimatedTerminator;
    MemoryDump dump = DumpInMemory(Tables(std::nullopt, animated));
    EXPECT_EQ(std::string("animated.lmp: record 2 at byte 23: second name "
                          "holds the byte ") +
                  (c == '\t'   ? "0x09"
                   : c == ','  ? "0x2C"
                   : c == '\n' ? "0x0A"
                               : "0x1A") +
                  ", which a name in a definition file cannot hold" + kHint,
              dump.message);
  }
  // A broken table is refused even when the other one is fine, and the
  // switches table is checked first.
  const std::string bad = ab;
  // The switches hold one whole record and no terminator. The end is therefore reported as record
  // 2 at byte 20, where the terminator should have started.
  MemoryDump dump = DumpInMemory(Tables(bad, kAnimatedTerminator));
  EXPECT_EQ(
      "switches.lmp: record 2 at byte 20: the table ends without its "
      "terminator" +
          kHint,
      dump.message);
  EXPECT_EQ("", dump.text);
}

// Record boundaries do not have to fall on the boundaries of what a read returns. A record split
// over two or more reads must give the same text, and a broken end the same message with the same
// offset.
TEST(DumpTest, OutcomeDoesNotDependOnHowTheTablesArrive) {
  auto [switches, animated] = ManyRecords(5000);
  // Three FF bytes are one short of the terminator, so this table ends 3 bytes into record 5001,
  // at byte 115000. The failure comes after thousands of good records.
  std::string broken = animated + Hex("FF FF FF");
  switches += kSwitchTerminator;
  animated += kAnimatedTerminator;
  for (const std::string* anim : {&animated, &broken}) {
    MemoryDump whole = DumpInMemory(Tables(switches, *anim));
    // Pieces of one byte split each record. Those of 22, 23 and 24 lie just below, at and just
    // above the size of an animated record, and 65535 is odd and a multiple of neither record
    // size, so the cuts drift through the records.
    for (std::vector<size_t> sizes :
         {std::vector<size_t>{1}, {3, 4, 22, 23, 24}, {65535}}) {
      MemoryDump cut = DumpInMemory(Tables(switches, *anim), sizes);
      EXPECT_EQ(whole.message, cut.message);
      EXPECT_EQ(whole.text, cut.text);
    }
  }
}

// Covers the path for large tables: the same text as from other piece sizes, the same bytes after
// converting back, and a failure late in either reading that must still reach the caller with its
// own message.
TEST(DumpTest, LargeTablesAreReadAheadToTheSameTextAndFailures) {
  // Tables of more than a megabyte, which are read ahead on a thread.
  auto [switches, animated] = ManyRecords(60000);
  // The terminators go on after the records, which makes these whole tables: 60000 records of 20
  // bytes and one terminator of 20 are 1200020 bytes.
  switches += kSwitchTerminator;
  animated += kAnimatedTerminator;
  // The rest of the test means little if the table falls below the size that is read ahead, so it
  // stops here should the count of records ever be lowered. The limit compared is 1048576 bytes.
  ASSERT_GT(switches.size(), 1024u * 1024);
  const ReferenceOutcome tables = Tables(switches, animated);
  const MemoryDump whole = DumpInMemory(tables);
  ASSERT_EQ("", whole.message);
  // Converted back, the text gives the very tables.
  const ReferenceOutcome back = ReferenceConvert(whole.text);
  EXPECT_EQ("", back.message);
  // A plain comparison inside EXPECT_TRUE keeps a mismatch from printing more than a megabyte of
  // table bytes.
  EXPECT_TRUE(back.switches == switches && back.animated == animated);
  const MemoryDump cut = DumpInMemory(tables, {1000, 23, 70000});
  EXPECT_EQ(whole.message, cut.message);
  // The lengths 1000, 23 and 70000 do not follow the records, so a buffer handed over from the
  // reading thread can end in the middle of one.
  EXPECT_TRUE(whole.text == cut.text);

  // A failed read and a change that only the bytes show, in the checking
  // reading (open 1) and in the text's (open 2), deep in the table. The
  // change comes after 800000 bytes of that reading.
  for (int open : {1, 2}) {
    SCOPED_TRACE(open);
    {
      MemoryFileSystem fs;
      fs.SetInput("switches.lmp", switches);
      fs.SetInput("animated.lmp", animated);
      // Byte 700000 lies inside the switches, which have 1200020 bytes and are read before the
      // animated table, so the message names switches.lmp in both rounds.
      fs.FailReadAfter(700000, open);
      StringSink out;
      EXPECT_EQ("error reading switches.lmp: input/output error",
                MessageOf(RunDump(DumpRequest(), &fs, &out, "\n")));
    }
    {
      // A first letter of a name changed ('S' to 'R') where that reading
      // has not yet read, so that the two readings read different bytes.
      std::string other = switches;
      // Both offsets are multiples of 20 and so hit the first letter of a record's name, and the
      // table stays valid. In open 1 the change at 100000 lies behind the 800000 bytes already
      // read, so the checking reading saw `S` and the text's reading finds `R`. In open 2 the
      // change at 900000 lies ahead, so that reading meets it itself.
      other[open == 1 ? 100000 : 900000] ^= 1;
      MemoryFileSystem fs;
      fs.SetInput("switches.lmp", switches);
      fs.SetInput("animated.lmp", animated);
      // The new content has the same length as the old, so neither the size nor the form of the
      // records gives the change away. What is left to compare is the bytes of the two readings.
      fs.RewriteInputDuringRead("switches.lmp", open, 800000, other);
      StringSink out;
      EXPECT_EQ("error reading switches.lmp: changed while it was read",
                MessageOf(RunDump(DumpRequest(), &fs, &out, "\n")));
    }
  }
}

// A missing table is an error when it was named or when neither table is there. A default table
// that is merely absent is not, but one whose lookup fails for another reason is, since leaving it
// out would give a dump that looks complete.
TEST(DumpTest, ReportsMissingTablesAndFailingFiles) {
  const std::string switches =
      SwitchRecord(Field("A"), Field("B")) + kSwitchTerminator;
  DumpRequest named;
  // The path alone does not make the table required. The flag on the next line does, and it turns
  // `no such file` into a failure.
  named.animated = "old/animated.lmp";
  named.animated_named = true;
  const struct {
    DumpRequest request;
    bool with_switches;
    FileProblem animated_lookup;  // kNotFound: simply absent
    std::string message;
  } cases[] = {
      {DumpRequest(), false, FileProblem::kNotFound,
       "no switches.lmp and no animated.lmp here: nothing to dump"},
      {named, true, FileProblem::kNotFound,
       "cannot open old/animated.lmp for reading: no such file"},
      // A default table that cannot be looked up is no absent table.
      // Each reason in the program's own words.
      {DumpRequest(), true, FileProblem::kLinkLoop,
       "cannot open animated.lmp for reading: too many levels of links"},
      {DumpRequest(), true, FileProblem::kPermission,
       "cannot open animated.lmp for reading: permission denied"},
      {DumpRequest(), true, FileProblem::kIo,
       "cannot open animated.lmp for reading: input/output error"},
      {DumpRequest(), true, FileProblem::kIsDirectory,
       "cannot open animated.lmp for reading: is a directory"},
      {DumpRequest(), true, FileProblem::kNotRegular,
       "cannot open animated.lmp for reading: not a regular file"},
  };
  for (const auto& c : cases) {
    MemoryFileSystem fs;
    if (c.with_switches) fs.SetInput("switches.lmp", switches);
    // Not setting the input already makes the lookup answer kNotFound, so that case needs no
    // failure put in.
    if (c.animated_lookup != FileProblem::kNotFound) {
      fs.FailLookup("animated.lmp", c.animated_lookup);
    }
    StringSink out;
    EXPECT_EQ(c.message, MessageOf(RunDump(c.request, &fs, &out, "\n")));
    // The lookup of the animated table fails before a byte is written, even where good switches
    // stand ready to be dumped.
    EXPECT_EQ("", out.text);
  }
}

// A dump reads its tables twice: first to check them, then to write the text. The test fixes which
// of the openings are made under the lock, and that the second reading has to find what the first
// one checked.
TEST(DumpTest, ChecksUnderTheTableLockAndTextOnlyOneRunsTables) {
  using Change = MemoryFileSystem::Change;
  const std::string switches =
      SwitchRecord(Field("A"), Field("B")) + kSwitchTerminator;
  // Valid in itself and of the same size as `switches`. A second reading without a comparison
  // would accept it and write C and D.
  const std::string other =
      SwitchRecord(Field("C"), Field("D")) + kSwitchTerminator;
  const std::string animated =
      AnimRecord("00", Field("P"), Field("Q")) + kAnimatedTerminator;
  {
    // The checking reading holds the lock, the text reading does not.
    MemoryFileSystem fs;
    fs.SetInput("switches.lmp", switches);
    fs.SetInput("animated.lmp", animated);
    StringSink out;
    EXPECT_EQ("", MessageOf(RunDump(DumpRequest(), &fs, &out, "\n")));
    // The order is part of the expectation: both tables are checked before the first one is opened
    // again for the text. The bool says whether the lock was held at that opening.
    const std::vector<std::pair<std::string, bool>> expected = {
        {"switches.lmp", true},
        {"animated.lmp", true},
        {"switches.lmp", false},
        {"animated.lmp", false}};
    EXPECT_EQ(expected, fs.openings());
  }
  // Rewritten unseen (same size, stamp put back) between the readings or
  // during the text reading: a failure, never a text of the other bytes.
  for (int how = 0; how < 2; ++how) {
    MemoryFileSystem fs;
    fs.SetInput("switches.lmp", switches);
    fs.SetInput("animated.lmp", animated);
    if (how == 0) {
      // Here the 2 is the second opening of switches.lmp, the one for the text, so the checking
      // reading still saw the old bytes.
      fs.ChangeInputAt("switches.lmp", 2, Change::kRewrittenUnseen, other);
    } else {
      // The rewrite comes 5 bytes into the second opening, after it has succeeded, so a comparison
      // made at the opening alone would miss it.
      fs.RewriteInputDuringRead("switches.lmp", 2, 5, other);
    }
    StringSink out;
    EXPECT_EQ("error reading switches.lmp: changed while it was read",
              MessageOf(RunDump(DumpRequest(), &fs, &out, "\n")));
  }
  {
    MemoryFileSystem fs;
    fs.SetInput("switches.lmp", switches);
    // A lock that cannot be taken ends the run. It is reported as a failure to open the first
    // table, and the dump does not go on without the lock.
    fs.FailLockForReading(FileProblem::kPermission);
    StringSink out;
    EXPECT_EQ("cannot open switches.lmp for reading: permission denied",
              MessageOf(RunDump(DumpRequest(), &fs, &out, "\n")));
    EXPECT_EQ("", out.text);
  }
}

// Appending the dump to a table that is being read would damage that table, so standard output is
// compared with the tables by the file it leads to, not by its name.
TEST(DumpTest, RefusesStandardOutputThatIsATable) {
  // `brixdump >> animated.lmp`, also through a link: refused before any
  // byte is written. An -o file is not standard output.
  const std::string switches =
      SwitchRecord(Field("A"), Field("B")) + kSwitchTerminator;
  const std::string animated =
      AnimRecord("00", Field("P"), Field("Q")) + kAnimatedTerminator;
  for (const char* name : {"animated.lmp", "link"}) {
    MemoryFileSystem fs;
    fs.SetInput("switches.lmp", switches);
    fs.SetInput("animated.lmp", animated);
    // Through the link the message still says animated.lmp: it names the table, not the path that
    // standard output was given.
    fs.Link("link", "animated.lmp");
    fs.SetStandardOutput(name);
    StringSink out;
    EXPECT_EQ("standard output is animated.lmp, a table being dumped",
              MessageOf(RunDump(DumpRequest(), &fs, &out, "\n")));
    EXPECT_EQ("", out.text);
    // With an output file the text does not go to standard output, so the same redirection does no
    // harm and the run succeeds. `out` must stay empty after it.
    DumpRequest to_file;
    to_file.output = "d.DAT";
    EXPECT_EQ("", MessageOf(RunDump(to_file, &fs, &out, "\n")));
    EXPECT_EQ("", out.text);
  }
  // `brixdump --switches x.lmp > x.lmp` has emptied the table before the
  // run: that, not the empty table, is what both modes say.
  for (Strictness mode : {Strictness::kStrict, Strictness::kLenient}) {
    MemoryFileSystem fs;
    // Judged by its content, an empty table would be refused for its missing terminator in strict
    // mode and salvaged with a warning in lenient mode. The message expected below shows that
    // standard output is looked at before the content.
    fs.SetInput("x.lmp", "");
    fs.SetStandardOutput("x.lmp");
    DumpRequest request;
    request.switches = "x.lmp";
    request.switches_named = true;
    request.mode = mode;
    StringSink out;
    EXPECT_EQ("standard output is x.lmp, a table being dumped",
              MessageOf(RunDump(request, &fs, &out, "\n")));
    EXPECT_EQ("", out.text);
  }
}

// An output path that leads to the file behind standard output is handled as standard output.
// Making a new file under that name would replace the log or lose what it already holds.
TEST(DumpTest, OutputThatNamesStandardOutputIsWrittenThroughIt) {
  // `-o /dev/fd/1 >> log`: the text goes through standard output, appended
  // where it stands, and no file is made in its place; unless standard
  // output is itself a table.
  const std::string switches =
      SwitchRecord(Field("A"), Field("B")) + kSwitchTerminator;
  DumpRequest request;
  request.output = "/dev/fd/1";
  {
    MemoryFileSystem fs;
    fs.SetInput("switches.lmp", switches);
    fs.Link("/dev/fd/1", "log");
    fs.SetStandardOutput("log");
    StringSink out;
    // Stands for what the log held before the run. The dump must come after it, so the search
    // below expects both together at position 0.
    out.text = "earlier\n";
    EXPECT_EQ("", MessageOf(RunDump(request, &fs, &out, "\n")));
    EXPECT_EQ(0u, out.text.find("earlier\n; Definition file made by"));
    // Neither the link nor its target may be made as a file, because the text went through the
    // sink.
    EXPECT_FALSE(fs.HasTable("/dev/fd/1"));
    EXPECT_FALSE(fs.HasTable("log"));
  }
  {
    MemoryFileSystem fs;
    fs.SetInput("switches.lmp", switches);
    // Now the output, standard output and the table are one file. The refusal is the one for
    // standard output, not the one for an output file that is a table.
    fs.Link("/dev/fd/1", "switches.lmp");
    fs.SetStandardOutput("switches.lmp");
    StringSink out;
    EXPECT_EQ("standard output is switches.lmp, a table being dumped",
              MessageOf(RunDump(request, &fs, &out, "\n")));
    EXPECT_EQ("", out.text);
  }
}

// The output is refused when it is one of the tables, also when reached through a link, and the
// message gives the path as the user wrote it. A file that cannot be created is reported with the
// reason, and in none of these cases does the text fall back to standard output.
TEST(DumpTest, OutputThatCannotBeMadeNamesItsReason) {
  const std::string switches =
      SwitchRecord(Field("A"), Field("B")) + kSwitchTerminator;
  const struct {
    const char* output;
    const char* message;
  } cases[] = {
      {"switches.lmp",
       "cannot open switches.lmp for writing: is one of the "
       "tables"},
      {"link", "cannot open link for writing: is one of the tables"},
      {"locked.DAT", "cannot open locked.DAT for writing: permission denied"},
  };
  for (const auto& c : cases) {
    MemoryFileSystem fs;
    fs.SetInput("switches.lmp", switches);
    fs.Link("link", "switches.lmp");
    fs.FailCreate("locked.DAT");
    DumpRequest request;
    request.output = c.output;
    StringSink out;
    EXPECT_EQ(c.message, MessageOf(RunDump(request, &fs, &out, "\n")));
    EXPECT_EQ("", out.text);
  }
}

// A reader of the output file must never find half a dump there. After a refusal, a failed write
// or a table that changed, the file does not exist, and the handles are closed on the success and
// failed-write paths checked for it.
TEST(DumpTest, OutputFileExistsOnlyWhenComplete) {
  const std::string switches =
      SwitchRecord(Field("A"), Field("B")) + kSwitchTerminator;
  // Fails the test as soon as a dump meant for the file writes to standard output. It returns 0
  // bytes taken, so such a write also looks failed to the caller.
  struct NoStdout : ByteSink {
    size_t Write(const char*, size_t) override {
      ADD_FAILURE() << "wrote to standard output";
      return 0;
    }
    bool Close() override { return true; }
  } out;
  DumpRequest request;
  request.output = "d.DAT";
  {
    MemoryFileSystem fs;
    fs.SetInput("switches.lmp", switches);
    EXPECT_EQ("", MessageOf(RunDump(request, &fs, &out, "\n")));
    EXPECT_EQ(0u, fs.Table("d.DAT").find("; Definition file"));
    EXPECT_TRUE(fs.AllClosed());
  }
  {
    MemoryFileSystem fs;  // refused: no output at all
    // Dropping the first byte shifts the fields and leaves 39 bytes, which is no whole number of
    // records. More than one check could object, so only the failure itself is expected, not its
    // message.
    fs.SetInput("switches.lmp", switches.substr(1));
    EXPECT_FALSE(RunDump(request, &fs, &out, "\n").ok());
    EXPECT_FALSE(fs.HasTable("d.DAT"));
  }
  {
    MemoryFileSystem fs;  // a failing write: reported, and no output
    fs.SetInput("switches.lmp", switches);
    // The first 10 bytes are taken and a later write fails, so by then part of the text has been
    // written and has to be removed.
    fs.FailWriteAfter("d.DAT", 10);
    EXPECT_EQ("error writing d.DAT",
              MessageOf(RunDump(request, &fs, &out, "\n")));
    EXPECT_FALSE(fs.HasTable("d.DAT"));
    EXPECT_TRUE(fs.AllClosed());
  }
  {
    MemoryFileSystem fs;  // the table changed between the two readings
    fs.SetInput("switches.lmp", switches);
    // The rewrite puts the very same bytes back, and the run must still fail: equal content does
    // not excuse a table that was written to between the readings.
    fs.ChangeInputAt("switches.lmp", 2, MemoryFileSystem::Change::kRewritten,
                     switches);
    EXPECT_EQ("error reading switches.lmp: changed while it was read",
              MessageOf(RunDump(request, &fs, &out, "\n")));
    EXPECT_FALSE(fs.HasTable("d.DAT"));
  }
}

}  // namespace
}  // namespace brixnel

namespace brixnel {
namespace {

// The opening remarks of a dump of the default tables.
const std::string kOpening =
    "; Definition file made by brixdump " BRIXNEL_VERSION_TEXT
    " from switches.lmp and animated.lmp.\n";
const std::string kExactRemark =
    "; brixnel converts it back into the same tables.\n";
// Takes the place of kExactRemark as soon as one thing was left out or changed, so the promise of
// equal bytes is not made for such a text.
const std::string kChangedRemark =
    "; Written with --lenient, which left out or changed what a definition "
    "file cannot express: converting it back does not give the same bytes.\n";
// The heading for a number column of seven characters and two spaces, the least width used here.
// Numbers up to 1000000 fit in it, and a longer one widens the column and this line with it.
const std::string kColumns = "; number first      second\n";

// Lenient mode writes what it can and reports the rest. A repaired name gives a warning alone,
// while a record or an end of table that is left out also gets a remark line in the text, at its
// place among the records. A left-out record is kept there as hex, so its bytes are not lost.
TEST(LenientDumpTest, SalvagesForeignTablesAndSaysWhatItChanged) {
  const std::string ab = SwitchRecord(Field("A"), Field("B"));
  // With 23 bytes a record, a full-size last record that starts with the four-byte terminator has
  // 19 bytes behind it, which is the count expected in that case.
  const std::string flat = AnimRecord("00", Field("F"), Field("G"));
  const std::string texture = AnimRecord("01", Field("T"), Field("U"));
  const std::string s = "switches.lmp: ";
  const std::string a = "animated.lmp: ";
  const struct {
    const char* what;
    ReferenceOutcome tables;
    // Listed in the order of the tables and of the records in them. Two changes to one record give
    // two warnings, as with the names padded with spaces.
    std::vector<std::string> warnings;
    // The column heading appears when the first data line does, so a section whose records are all
    // left out has none. A record that is left out opens no section either: the texture with
    // number -1 is remarked under [FLATS], and [TEXTURES] starts at the next good one.
    std::string text;  // after the opening remarks
  } cases[] = {
      {"stray bytes after a name's zero byte",
       Tables(SwitchRecord(Field("A"), "AB\0CD\0\0\0\0"s) + kSwitchTerminator,
              kAnimatedTerminator),
       {s + "record 1 at byte 0: warning: second name: 2 bytes after its "
            "zero byte left out"},
       "[SWITCHES]\n" + kColumns + "1        A          AB\n[FLATS]\n"},
      {"names padded with spaces",
       Tables(SwitchRecord("LEVERA1  ", "LEVERA2 \0"s, "07 00") +
                  SwitchRecord("X        ", Field("Y")) + kSwitchTerminator,
              kAnimatedTerminator),
       {s + "record 1 at byte 0: warning: first name: 2 trailing spaces left "
            "out",
        s + "record 1 at byte 0: warning: second name: 1 trailing space left "
            "out",
        s + "record 2 at byte 20: warning: first name: 8 trailing spaces "
            "left out"},
       "[SWITCHES]\n" + kColumns +
           "7        LEVERA1    LEVERA2\n"
           "1        X          Y\n"
           "[FLATS]\n"},
      {"the animated terminator as a whole record starting with it",
       Tables(kSwitchTerminator,
              flat + kAnimatedTerminator + std::string(19, '\0')),
       {a + "record 2 at byte 23: warning: 19 bytes after the terminator "
            "left out"},
       "[SWITCHES]\n[FLATS]\n" + kColumns +
           "8        F          G\n"
           "; record 2 at byte 23: 19 bytes after the terminator left out\n"},
      {"the animated terminator as FF and 22 zero bytes",
       Tables(kSwitchTerminator, flat + Hex("FF") + std::string(22, '\0')),
       {a + "record 2 at byte 23: warning: the table ends at FF, not at the "
            "terminator FF FF FF FF: 23 bytes left out"},
       "[SWITCHES]\n[FLATS]\n" + kColumns +
           "8        F          G\n"
           "; record 2 at byte 23: the table ends at FF, not at the "
           "terminator FF FF FF FF: 23 bytes left out\n"},
      {"a single FF as the animated terminator",
       Tables(kSwitchTerminator, texture + Hex("FF")),
       {a + "record 2 at byte 23: warning: the table ends at FF, not at the "
            "terminator FF FF FF FF: 1 byte left out"},
       "[SWITCHES]\n[TEXTURES]\n" + kColumns +
           "8        T          U\n"
           "; record 2 at byte 23: the table ends at FF, not at the "
           "terminator FF FF FF FF: 1 byte left out\n"},
      {"no terminator in either table",
       Tables(ab, flat),
       {s + "record 2 at byte 20: warning: the table ends without its "
            "terminator, which converting the text adds",
        a + "record 2 at byte 23: warning: the table ends without its "
            "terminator, which converting the text adds"},
       "[SWITCHES]\n" + kColumns +
           "1        A          B\n"
           "; record 2 at byte 20: the table ends without its terminator, "
           "which converting the text adds\n"
           "[FLATS]\n"
           "8        F          G\n"
           "; record 2 at byte 23: the table ends without its terminator, "
           "which converting the text adds\n"},
      {"trailing partial records; an empty table",
       Tables(ab + ab.substr(0, 1), ""),
       {s + "record 2 at byte 20: warning: the table ends 1 byte into a "
            "record, without its terminator: 1 byte left out, and converting "
            "the text adds the terminator",
        a + "record 1 at byte 0: warning: the table ends without its "
            "terminator, which converting the text adds"},
       "[SWITCHES]\n" + kColumns +
           "1        A          B\n"
           "; record 2 at byte 20: the table ends 1 byte into a record, "
           "without its terminator: 1 byte left out, and converting the text "
           "adds the terminator\n"
           "[FLATS]\n"
           "; record 1 at byte 0: the table ends without its terminator, "
           "which converting the text adds\n"},
      {"zero padding and an old table behind the terminators",
       Tables(ab + kSwitchTerminator + std::string(40, '\0'),
              flat + kAnimatedTerminator + texture + kAnimatedTerminator),
       {s + "record 2 at byte 20: warning: 40 bytes after the terminator "
            "left out",
        a + "record 2 at byte 23: warning: 27 bytes after the terminator "
            "left out"},
       "[SWITCHES]\n" + kColumns +
           "1        A          B\n"
           "; record 2 at byte 20: 40 bytes after the terminator left out\n"
           "[FLATS]\n"
           "8        F          G\n"
           "; record 2 at byte 23: 27 bytes after the terminator left out\n"},
      {"a negative number and a kind 2 among good records",
       Tables(std::nullopt,
              flat + AnimRecord("01", Field("A"), Field("B"), "FF FF FF FF") +
                  AnimRecord("02", Field("K"), Field("L")) + texture +
                  kAnimatedTerminator),
       {a + "record 2 at byte 23: warning: left out: number -1 cannot be "
            "written in a definition file",
        a + "record 3 at byte 46: warning: left out: kind 2 is neither 0 "
            "([FLATS]) nor 1 ([TEXTURES])"},
       "[FLATS]\n" + kColumns +
           "8        F          G\n"
           "; record 2 at byte 23 left out: number -1 cannot be written in a "
           "definition file: 01 41 00 00 00 00 00 00 00 00 42 00 00 00 00 00 "
           "00 00 00 FF FF FF FF\n"
           "; record 3 at byte 46 left out: kind 2 is neither 0 ([FLATS]) "
           "nor 1 ([TEXTURES]): 02 4B 00 00 00 00 00 00 00 00 4C 00 00 00 00 "
           "00 00 00 00 08 00 00 00\n"
           "[TEXTURES]\n"
           "8        T          U\n"},
      {"names no data line can carry: every record left out",
       Tables(SwitchRecord(Field("A B"), Field("B")) +
                  SwitchRecord("         ", Field("B")) +
                  SwitchRecord(Field("A"), Field("\n")) + kSwitchTerminator,
              std::nullopt),
       {s + "record 1 at byte 0: warning: left out: first name holds the "
            "byte 0x20, which a name in a definition file cannot hold",
        s + "record 2 at byte 20: warning: left out: first name is empty",
        s + "record 3 at byte 40: warning: left out: second name holds the "
            "byte 0x0A, which a name in a definition file cannot hold"},
       "[SWITCHES]\n"
       "; record 1 at byte 0 left out: first name holds the byte 0x20, which "
       "a name in a definition file cannot hold: 41 20 42 00 00 00 00 00 00 "
       "42 00 00 00 00 00 00 00 00 01 00\n"
       "; record 2 at byte 20 left out: first name is empty: 20 20 20 20 20 "
       "20 20 20 20 42 00 00 00 00 00 00 00 00 01 00\n"
       "; record 3 at byte 40 left out: second name holds the byte 0x0A, "
       "which a name in a definition file cannot hold: 41 00 00 00 00 00 00 "
       "00 00 0A 00 00 00 00 00 00 00 00 01 00\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryDump dump = DumpInMemory(c.tables, {}, "\n", Strictness::kLenient);
    EXPECT_EQ("", dump.message);
    EXPECT_EQ(c.warnings, dump.warnings);
    // The count is compared with the warnings, one change for each, so a caller can tell from it
    // whether the text is exact.
    EXPECT_EQ(c.warnings.size(), dump.changes);
    // The first remark names the tables that were dumped, so an absent one must not appear in it.
    const std::string opening =
        c.tables.has_switches && c.tables.has_animated
            ? kOpening
            : std::string("; Definition file made by brixdump ") +
                  BRIXNEL_VERSION_TEXT " from " +
                  (c.tables.has_switches ? "switches.lmp" : "animated.lmp") +
                  ".\n";
    EXPECT_EQ(opening + kChangedRemark + c.text, dump.text);
    // The same, however the bytes arrive.
    MemoryDump cut =
        DumpInMemory(c.tables, {1, 3, 22, 23, 24}, "\n", Strictness::kLenient);
    EXPECT_EQ(dump.text, cut.text);
    EXPECT_EQ(dump.warnings, cut.warnings);
  }
}

// Collects the warnings of a dump.
class Warnings : public WarningSink {
 public:
  // Keeps the order of arrival, which the test of the limit compares, including the place of the
  // line that counts the hidden warnings.
  void Warn(const std::string& warning) override { list.push_back(warning); }
  std::vector<std::string> list;
};

// The limit holds for each table on its own, so many warnings about the switches cannot hide those
// about the animated table. With a limit of 2, the three of the switches become two and a line for
// the third, and the two of the animated table are shown in full.
TEST(LenientDumpTest, ShowsAtMostMaxWarningsOfEachTable) {
  // Three changes in the switches, two in the animated table.
  const std::string padded = SwitchRecord("A        ", Field("B"));
  MemoryFileSystem fs;
  fs.SetInput("switches.lmp", padded + padded + padded + kSwitchTerminator);
  fs.SetInput("animated.lmp", AnimRecord("00", "F        ", Field("G")) +
                                  AnimRecord("00", Field("F"), "G        ") +
                                  kAnimatedTerminator);
  const std::string first = ": warning: first name: 8 trailing spaces left out";
  const std::vector<std::string> all = {
      "switches.lmp: record 1 at byte 0" + first,
      "switches.lmp: record 2 at byte 20" + first,
      "switches.lmp: record 3 at byte 40" + first,
      "animated.lmp: record 1 at byte 0: warning: first name: 8 trailing "
      "spaces left out",
      "animated.lmp: record 2 at byte 23: warning: second name: 8 trailing "
      "spaces left out",
  };
  const struct {
    // Zero means no limit. A limit equal to the number of changes, as 3 is for the switches, adds
    // no line about hidden warnings.
    uint64_t max;
    std::vector<std::string> warnings;
  } cases[] = {
      {0, all},
      {3, all},
      {2,
       {all[0], all[1],
        "switches.lmp: warning: 1 more warning not shown (--max-warnings=0 "
        "shows them all)",
        all[3], all[4]}},
      {1,
       {all[0],
        "switches.lmp: warning: 2 more warnings not shown (--max-warnings=0 "
        "shows them all)",
        all[3],
        "animated.lmp: warning: 1 more warning not shown (--max-warnings=0 "
        "shows them all)"}},
  };
  std::string text;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.max);
    DumpRequest request;
    request.mode = Strictness::kLenient;
    request.max_warnings = c.max;
    StringSink out;
    Warnings warnings;
    uint64_t changes = 0;
    EXPECT_EQ(
        "", MessageOf(RunDump(request, &fs, &out, "\n", &warnings, &changes)));
    EXPECT_EQ(c.warnings, warnings.list);
    // The three changes of the switches and the two of the animated table are counted whether or
    // not their warnings were shown.
    EXPECT_EQ(5u, changes);
    // The remarks in the text are never capped: the text is the same.
    if (text.empty()) text = out.text;
    EXPECT_EQ(text, out.text);
  }
  EXPECT_EQ(100u, DumpRequest().max_warnings);
}

// For tables with an exact text the two modes must agree to the byte, including the remark that
// promises equal tables. The carriage return in a name counts as a byte at risk, not as a change,
// so it raises no warning.
TEST(LenientDumpTest, ChangesNothingInTablesADefinitionFileCanExpress) {
  const ReferenceOutcome tables =
      Tables(SwitchRecord(Field("A"), Field("B")) + kSwitchTerminator,
             AnimRecord("01", Field("\xC3\xA9"), Field("B\r"), "FF FF FF 7F") +
                 kAnimatedTerminator);
  MemoryDump strict = DumpInMemory(tables);
  MemoryDump lenient = DumpInMemory(tables, {}, "\r\n", Strictness::kLenient);
  EXPECT_EQ("", lenient.message);
  EXPECT_EQ(0u, lenient.changes);
  EXPECT_TRUE(lenient.warnings.empty());
  // Both sides use "\r\n", so the comparison covers the line ends that the caller asked for.
  EXPECT_EQ(DumpInMemory(tables, {}, "\r\n").text, lenient.text);
  EXPECT_EQ(0u, strict.text.find(kOpening + kExactRemark));
}

TEST(LenientDumpTest, FailsLikeStrictWhenATableCannotBeRead) {
  // Has a space inside a name and no terminator. Lenient mode can salvage both, so the failures
  // below come from the reading and not from this content.
  const std::string broken = SwitchRecord(Field("A B"), Field("B"));
  DumpRequest request;
  request.mode = Strictness::kLenient;
  request.switches_named = true;
  request.animated = "old/animated.lmp";
  request.animated_named = true;
  MemoryFileSystem fs;
  fs.SetInput("switches.lmp", broken);
  StringSink out;
  uint64_t changes = 0;
  // No warning sink is given, and the run must cope with that while the switches hold things to
  // warn about.
  EXPECT_EQ("cannot open old/animated.lmp for reading: no such file",
            MessageOf(RunDump(request, &fs, &out, "\n", nullptr, &changes)));
  EXPECT_EQ("", out.text);
  // A table that changes between the readings fails in lenient mode too.
  MemoryFileSystem changing;
  changing.SetInput("switches.lmp", broken);
  // The second opening finds one byte more than the checking reading did. Lenient mode forgives
  // what a table holds, not a table that differs between the readings.
  changing.ChangeInputAt("switches.lmp", 2,
                         MemoryFileSystem::Change::kRewritten, broken + "x");
  // Without the flag the missing animated table is no longer an error, which leaves the change to
  // the switches as the one cause of failure.
  request.animated_named = false;
  request.output = "d.DAT";
  EXPECT_EQ("error reading switches.lmp: changed while it was read",
            MessageOf(RunDump(request, &changing, &out, "\n")));
  EXPECT_FALSE(changing.HasTable("d.DAT"));
}

// Naming one table turns off the default for the other, so a dump of an old table is not mixed
// with the current table of the other kind.
TEST(DumpTest, ANamedTableIsDumpedAlone) {
  const std::string switches =
      SwitchRecord(Field("A"), Field("B")) + kSwitchTerminator;
  const std::string animated =
      AnimRecord("00", Field("F"), Field("G"), "40 42 0F 00") +
      kAnimatedTerminator;
  for (bool name_switches : {true, false}) {
    MemoryFileSystem fs;
    // The default table that is not named is broken, and not read.
    fs.SetInput("switches.lmp", name_switches ? "broken" : switches);
    fs.SetInput("animated.lmp", name_switches ? "broken" : animated);
    fs.SetInput("old.lmp", name_switches ? switches : animated);
    DumpRequest request;
    if (name_switches) {
      request.switches = "old.lmp";
      request.switches_named = true;
    } else {
      request.animated = "old.lmp";
      request.animated_named = true;
    }
    StringSink out;
    EXPECT_EQ("", MessageOf(RunDump(request, &fs, &out, "\n")));
    EXPECT_EQ("; Definition file made by brixdump " BRIXNEL_VERSION_TEXT
              " from old.lmp.\n" +
                  kExactRemark +
                  (name_switches
                       ? "[SWITCHES]\n" + kColumns + "1        A          B\n"
                       : "[FLATS]\n" + kColumns + "1000000  F          G\n"),
              out.text);
  }
}

// Returns the longest line of `text` without its line end.
size_t LongestLine(const std::string& text) {
  // Counts bytes, and only in lines that end in a line feed. A "\r" before it belongs to the line
  // end and is taken off: for "ab\r\nc\n" the first line gives 3 - 0 - 1 = 2 and the second 1, so
  // the result is 2. The test `lf > start` keeps an empty first line from reading before the text.
  size_t longest = 0;
  for (size_t start = 0, lf; (lf = text.find('\n', start)) != std::string::npos;
       start = lf + 1) {
    longest =
        std::max(longest, lf - start - (lf > start && text[lf - 1] == '\r'));
  }
  return longest;
}

// Checks the longest lines a dump can be driven to: an opening remark with two long paths, and a
// data line with all bytes of both names listed. Neither may pass 254 bytes, and the text must
// still convert back to the same tables.
TEST(DumpTest, EveryLineStaysOnePieceForBrixnel) {
  // Two long paths, with a control byte and multi-byte characters: the
  // opening remark shortens them in the middle.
  std::string dir;
  while (dir.size() < 190) dir += "d\xC3\xA9p\x01t/";
  // The piece added to `dir` has 7 bytes, so the loop stops at 28 * 7 = 196. With the file names,
  // each path has 208 bytes and the two together cannot fit into one line of 254.
  const std::string switches =
      SwitchRecord(Field("A"), Field("B")) + kSwitchTerminator;
  // All 18 name bytes are bytes an editor may not keep, with the longest
  // number.
  const std::string odd(9, '\x80');
  const std::string animated =
      AnimRecord("01", odd, std::string(8, '\x80') + "\r", "FF FF FF 7F") +
      kAnimatedTerminator;
  MemoryFileSystem fs;
  fs.SetInput(dir + "switches.lmp", switches);
  fs.SetInput(dir + "animated.lmp", animated);
  DumpRequest request;
  request.switches = dir + "switches.lmp";
  request.animated = dir + "animated.lmp";
  // Both tables have to be named, since naming one alone would leave the other out.
  request.switches_named = request.animated_named = true;
  StringSink out;
  ASSERT_EQ("", MessageOf(RunDump(request, &fs, &out, "\r\n")));
  EXPECT_LE(LongestLine(out.text), 254u);
  // The line end is "\r\n", so the first carriage return ends the first remark. The control byte
  // in the paths is written as `?`, and the names that hold a carriage return come later.
  const std::string first = out.text.substr(0, out.text.find('\r'));
  // Exactly 254 and not merely at most: the paths are shortened no more than the limit requires.
  EXPECT_EQ(254u, first.size()) << first;
  EXPECT_EQ(
      0u, first.find("; Definition file made by brixdump " BRIXNEL_VERSION_TEXT
                     " from d\xC3\xA9p?t/"));
  EXPECT_NE(std::string::npos, first.find("...")) << first;
  EXPECT_NE(std::string::npos, first.find("/switches.lmp and "));
  // "/animated.lmp." has 14 bytes, so it ends the line. The file names and the full stop survive
  // because the cut is made further to the left.
  EXPECT_EQ(first.size() - 14, first.find("/animated.lmp."));
  EXPECT_NE(std::string::npos,
            out.text.find("2147483647  " + odd + "  " + odd.substr(1) +
                          "\r ; bytes an editor may change: first name 1=80 "
                          "2=80 3=80 4=80 5=80 6=80 7=80 8=80 9=80, second "
                          "name 1=80 2=80 3=80 4=80 5=80 6=80 7=80 8=80 "
                          "9=0D\r\n"));
  MemoryRun back = ConvertInMemory(out.text, {});
  EXPECT_EQ("", back.outcome.message);
  // Compared as hex, since the names hold bytes that would not be readable in a failure message.
  // The second name ends in a carriage return, which must not be taken for part of the line end.
  EXPECT_EQ(ToHex(switches), ToHex(back.outcome.switches));
  EXPECT_EQ(ToHex(animated), ToHex(back.outcome.animated));
}

// A byte is named in the remark when it is a control character or not part of valid UTF-8. Whole
// characters pass, so a text editor that works in UTF-8 gets no needless warning about them.
TEST(DumpTest, NamesBytesAnEditorMayNotKeep) {
  const struct {
    // Malformed sequences are listed byte by byte: a lone lead byte, a surrogate (ED A0 80), an
    // overlong form (E0 80 80) and a value above U+10FFFF (F4 90 80 80). The valid character after
    // the overlong form is not listed, so the check picks up again right behind the bad bytes.
    std::string first, second, remark;
  } cases[] = {
      {"\xC3\xA9t\xC3\xA9", "\xE2\x82\xAC\xF0\x9F\x98\x80", ""},  // UTF-8
      {"A\x7F", "\x1B[",
       " ; bytes an editor may change: first name 2=7F, "
       "second name 1=1B"},
      {"\xC3", "\xED\xA0\x80",
       " ; bytes an editor may change: first name "
       "1=C3, second name 1=ED 2=A0 3=80"},
      {"\xE0\x80\x80\xC3\xA9", "B",
       " ; bytes an editor may change: first "
       "name 1=E0 2=80 3=80"},
      {"A\rB", "\xF4\x90\x80\x80",
       " ; bytes an editor may change: first name "
       "2=0D, second name 1=F4 2=90 3=80 4=80"},
  };
  for (const auto& c : cases) {
    const std::string switches =
        SwitchRecord(Field(c.first), Field(c.second)) + kSwitchTerminator;
    MemoryDump dump = DumpInMemory(Tables(switches, std::nullopt));
    std::string padded = c.first;
    // Padding to nine bytes matches how the dump aligns names. The first case has five bytes for
    // three characters and so gets four spaces, although it then looks narrower on the screen.
    padded.resize(9, ' ');
    EXPECT_NE(std::string::npos, dump.text.find("\n1        " + padded + "  " +
                                                c.second + c.remark + "\n"))
        << dump.text;
    // The remark is advice to the reader. The bytes themselves are written as they are, so an
    // untouched text converts back exactly, even with invalid UTF-8 in it.
    EXPECT_EQ(ToHex(switches),
              ToHex(ConvertInMemory(dump.text, {}).outcome.switches));
  }
}

}  // namespace
}  // namespace brixnel
