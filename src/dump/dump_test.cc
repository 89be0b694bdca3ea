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

// The pair of tables to dump; std::nullopt for a table that is absent.
ReferenceOutcome Tables(std::optional<std::string> switches,
                        std::optional<std::string> animated) {
  ReferenceOutcome tables;
  tables.has_switches = switches.has_value();
  tables.has_animated = animated.has_value();
  tables.switches = switches.value_or("");
  tables.animated = animated.value_or("");
  return tables;
}

TEST(DumpTest, WritesACanonicalDefinitionFile) {
  const std::string switches =
      SwitchRecord(Field("LEVERA1"), Field("LEVERA2")) +
      SwitchRecord(Field("AB;#["), "NINEBYTES", "FF FF") + kSwitchTerminator;
  const std::string animated =
      AnimRecord("00", Field("MAGMA01"), Field("MAGMA04")) +
      AnimRecord("00", Field("A"), Field("B\r"), "FF FF FF 7F") +
      AnimRecord("01", Field("\xC3\xA9\r"), Field("X")) +
      AnimRecord("00", Field("P"), Field("Q")) + kAnimatedTerminator;
  MemoryDump dump = DumpInMemory(Tables(switches, animated));
  EXPECT_EQ("", dump.message);
  EXPECT_EQ("; Definition file made by brixdump " BRIXNEL_VERSION_TEXT
            " from switches.lmp and animated.lmp.\n"
            "; brixnel converts it back into the same tables.\n"
            "[SWITCHES]\n"
            "1      LEVERA1    LEVERA2\n"
            "65535  AB;#[      NINEBYTES\n"
            "[FLATS]\n"
            "8           MAGMA01    MAGMA04\n"
            "2147483647  A          B\r ; the second name ends in CR\n"
            "[TEXTURES]\n"
            "8           \xC3\xA9\r        X\n"
            "[FLATS]\n"
            "8           P          Q\n",
            dump.text);
}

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
    MemoryDump dump = DumpInMemory(c.tables);
    EXPECT_EQ("", dump.message);
    EXPECT_EQ(c.text, dump.text.substr(dump.text.find('[')));
  }
}

TEST(DumpTest, RefusesWhatADefinitionFileCannotExpress) {
  const std::string ab = SwitchRecord(Field("A"), Field("B"));
  const std::string flat = AnimRecord("00", Field("A"), Field("B"));
  const struct {
    ReferenceOutcome tables;
    std::string message;
  } cases[] = {
      {Tables("", std::nullopt),
       "switches.lmp: record 1 at byte 0: the table ends without its "
       "terminator; tables of failed or interrupted runs end so: convert the "
       "definition file again"},
      {Tables((ab + ab + ab.substr(0, 7)), std::nullopt),
       "switches.lmp: record 3 at byte 40: the table ends 7 bytes into a "
       "record, without its terminator; tables of failed or interrupted runs "
       "end so: convert the definition file again"},
      {Tables(std::nullopt, (flat + flat + Hex("FF FF"))),
       "animated.lmp: record 3 at byte 46: the table ends 2 bytes into a "
       "record, without its terminator; tables of failed or interrupted runs "
       "end so: convert the definition file again"},
      {Tables(std::nullopt, flat),
       "animated.lmp: record 2 at byte 23: the table ends without its "
       "terminator; tables of failed or interrupted runs end so: convert the "
       "definition file again"},
      {Tables((ab + kSwitchTerminator + ab), std::nullopt),
       "switches.lmp: record 2 at byte 20: 20 bytes follow the terminator, "
       "which ends the table"},
      {Tables(std::nullopt, (kAnimatedTerminator + "x")),
       "animated.lmp: record 1 at byte 0: 1 bytes follow the terminator, "
       "which ends the table"},
      {Tables(std::nullopt, (flat + AnimRecord("02", Field("A"), Field("B")) +
                             kAnimatedTerminator)),
       "animated.lmp: record 2 at byte 23: kind 2 is neither 0 ([FLATS]) nor 1 "
       "([TEXTURES])"},
      {Tables(std::nullopt,
              (AnimRecord("FF", Field("A"), Field("B")) + kAnimatedTerminator)),
       "animated.lmp: record 1 at byte 0: kind 255 is neither 0 ([FLATS]) nor "
       "1 ([TEXTURES])"},
      {Tables(std::nullopt,
              (flat + AnimRecord("01", Field("A"), Field("B"), "FF FF FF FF") +
               kAnimatedTerminator)),
       "animated.lmp: record 2 at byte 23: number -1 cannot be written in a "
       "definition file"},
      {Tables((ab + SwitchRecord(Field(""), Field("B")) + kSwitchTerminator),
              std::nullopt),
       "switches.lmp: record 2 at byte 20: first name is empty"},
      {Tables((SwitchRecord(Field("A"), std::string(9, '\0'), "05 00") +
               kSwitchTerminator),
              std::nullopt),
       "switches.lmp: record 1 at byte 0: second name is empty"},
      {Tables((SwitchRecord(Field("A B"), Field("B")) + kSwitchTerminator),
              std::nullopt),
       "switches.lmp: record 1 at byte 0: first name holds the byte 0x20, "
       "which a name in a definition file cannot hold"},
      {Tables((SwitchRecord(Field("A"), std::string("AB\0CD\0\0\0\0", 9)) +
               kSwitchTerminator),
              std::nullopt),
       "switches.lmp: record 1 at byte 0: second name holds the byte 0x43 "
       "after the zero byte that ends it"},
  };
  for (const auto& c : cases) {
    MemoryDump dump = DumpInMemory(c.tables);
    EXPECT_EQ(c.message, dump.message);
    EXPECT_EQ("", dump.text) << "nothing is written before every check";
  }
  // Each forbidden byte, in either name of either table.
  for (char c : {'\t', ',', '\n', '\x1A'}) {
    const std::string name = Field(std::string("A") + c);
    const std::string animated =
        flat + AnimRecord("01", Field("A"), name) + kAnimatedTerminator;
    MemoryDump dump = DumpInMemory(Tables(std::nullopt, animated));
    EXPECT_EQ(std::string("animated.lmp: record 2 at byte 23: second name "
                          "holds the byte ") +
                  (c == '\t'   ? "0x09"
                   : c == ','  ? "0x2C"
                   : c == '\n' ? "0x0A"
                               : "0x1A") +
                  ", which a name in a definition file cannot hold",
              dump.message);
  }
  // A broken table is refused even when the other one is fine, and the
  // switches table is checked first.
  const std::string bad = ab;
  MemoryDump dump = DumpInMemory(Tables(bad, kAnimatedTerminator));
  EXPECT_EQ(
      "switches.lmp: record 2 at byte 20: the table ends without its "
      "terminator; tables of failed or interrupted runs end so: convert the "
      "definition file again",
      dump.message);
  EXPECT_EQ("", dump.text);
}

TEST(DumpTest, OutcomeDoesNotDependOnHowTheTablesArrive) {
  std::string switches, animated;
  for (int i = 0; i < 5000; ++i) {
    switches += SwitchRecord(Field("S" + std::to_string(i)), Field("T"));
    animated += AnimRecord(i % 3 ? "00" : "01", Field("F"),
                           Field("G" + std::to_string(i)));
  }
  std::string broken = animated + Hex("FF FF FF");
  switches += kSwitchTerminator;
  animated += kAnimatedTerminator;
  for (const std::string* anim : {&animated, &broken}) {
    MemoryDump whole = DumpInMemory(Tables(switches, *anim));
    for (std::vector<size_t> sizes :
         {std::vector<size_t>{1}, {3, 4, 22, 23, 24}, {65535}}) {
      MemoryDump cut = DumpInMemory(Tables(switches, *anim), sizes);
      EXPECT_EQ(whole.message, cut.message);
      EXPECT_EQ(whole.text, cut.text);
    }
  }
}

TEST(DumpTest, ReportsMissingTablesAndFailingFiles) {
  const std::string switches =
      SwitchRecord(Field("A"), Field("B")) + kSwitchTerminator;
  DumpRequest named;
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
       "cannot open old/animated.lmp for reading"},
      // A default table that cannot be looked up is no absent table.
      {DumpRequest(), true, FileProblem::kLinkLoop,
       "cannot open animated.lmp for reading"},
      {DumpRequest(), true, FileProblem::kPermission,
       "cannot open animated.lmp for reading"},
      {DumpRequest(), true, FileProblem::kIo,
       "cannot open animated.lmp for reading"},
  };
  for (const auto& c : cases) {
    MemoryFileSystem fs;
    if (c.with_switches) fs.SetInput("switches.lmp", switches);
    if (c.animated_lookup != FileProblem::kNotFound) {
      fs.FailLookup("animated.lmp", c.animated_lookup);
    }
    StringSink out;
    EXPECT_EQ(c.message, MessageOf(RunDump(c.request, &fs, &out, "\n")));
    EXPECT_EQ("", out.text);
  }
}

TEST(DumpTest, ChecksUnderTheTableLockAndTextOnlyOneRunsTables) {
  using Change = MemoryFileSystem::Change;
  const std::string switches =
      SwitchRecord(Field("A"), Field("B")) + kSwitchTerminator;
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
      fs.ChangeInputAt("switches.lmp", 2, Change::kRewrittenUnseen, other);
    } else {
      fs.RewriteInputDuringRead("switches.lmp", 2, 5, other);
    }
    StringSink out;
    EXPECT_EQ("switches.lmp changed while it was read",
              MessageOf(RunDump(DumpRequest(), &fs, &out, "\n")));
  }
  {
    MemoryFileSystem fs;
    fs.SetInput("switches.lmp", switches);
    fs.FailLockForReading(FileProblem::kPermission);
    StringSink out;
    EXPECT_EQ("cannot lock the directory of switches.lmp for reading",
              MessageOf(RunDump(DumpRequest(), &fs, &out, "\n")));
    EXPECT_EQ("", out.text);
  }
}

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
    fs.Link("link", "animated.lmp");
    fs.SetStandardOutput(name);
    StringSink out;
    EXPECT_EQ("standard output is animated.lmp, a table being dumped",
              MessageOf(RunDump(DumpRequest(), &fs, &out, "\n")));
    EXPECT_EQ("", out.text);
    DumpRequest to_file;
    to_file.output = "d.DAT";
    EXPECT_EQ("", MessageOf(RunDump(to_file, &fs, &out, "\n")));
    EXPECT_EQ("", out.text);
  }
}

TEST(DumpTest, OutputFileExistsOnlyWhenComplete) {
  const std::string switches =
      SwitchRecord(Field("A"), Field("B")) + kSwitchTerminator;
  struct NoStdout : ByteSink {
    size_t Write(const char*, size_t) override {
      ADD_FAILURE() << "wrote to standard output";
      return 0;
    }
    bool Cut(uint64_t) override { return true; }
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
    fs.SetInput("switches.lmp", switches.substr(1));
    EXPECT_FALSE(RunDump(request, &fs, &out, "\n").ok());
    EXPECT_FALSE(fs.HasTable("d.DAT"));
  }
  {
    MemoryFileSystem fs;  // a failing write: reported, and no output
    fs.SetInput("switches.lmp", switches);
    fs.FailWriteAfter("d.DAT", 10);
    EXPECT_EQ("error writing d.DAT",
              MessageOf(RunDump(request, &fs, &out, "\n")));
    EXPECT_FALSE(fs.HasTable("d.DAT"));
    EXPECT_TRUE(fs.AllClosed());
  }
  {
    MemoryFileSystem fs;  // the table changed between the two readings
    fs.SetInput("switches.lmp", switches);
    fs.ChangeInputAt("switches.lmp", 2, MemoryFileSystem::Change::kRewritten,
                     switches);
    EXPECT_EQ("error reading switches.lmp",
              MessageOf(RunDump(request, &fs, &out, "\n")));
    EXPECT_FALSE(fs.HasTable("d.DAT"));
  }
}

}  // namespace
}  // namespace brixnel
