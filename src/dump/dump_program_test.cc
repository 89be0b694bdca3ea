// End-to-end runs of the built brixdump, with brixnel to convert back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_fixture.h"

namespace brixnel {
namespace {

using namespace std::string_literals;

using DumpProgramTest = ProgramFixture;

// What every usage error ends with, after what is wrong.
const std::string kUsageErrorTail =
    "; usage: brixdump [--lenient] [--max-warnings N] [--switches FILE] "
    "[--animated FILE] [-o FILE], or brixdump --help";

// The table bytes made from the example are the yardstick: they are dumped to text, the text is
// converted back, and the new tables must match byte for byte.
TEST_F(DumpProgramTest, DumpsTablesThatConvertBackExactly) {
  fs::copy_file(fs::path(BRIXNEL_EXAMPLES) / "example.DAT",
                dir() / "example.DAT");
  ASSERT_EQ(0, RunProgram("example").status);
  // Both tables are kept in memory now, because converting back later writes to the same names in
  // this directory.
  const std::string switches = ReadFile(dir() / "switches.lmp");
  const std::string animated = ReadFile(dir() / "animated.lmp");

  RunResult dump = Run(BRIXDUMP_EXE, "");
  EXPECT_EQ(0, dump.status);
  EXPECT_EQ("", dump.err);
  // The remark names the tables in the order RunDump() takes them, switches first. Without a line
  // end in the output, find() gives npos, npos + 1 wraps to 0, and the empty string fails the
  // comparison.
  EXPECT_EQ(Console("; Definition file made by brixdump " BRIXNEL_VERSION_TEXT
                    " from switches.lmp and animated.lmp.\n"),
            dump.out.substr(0, dump.out.find('\n') + 1));
  RunResult to_file = Run(BRIXDUMP_EXE, "-o back.DAT");
  EXPECT_EQ(0, to_file.status);
  EXPECT_EQ("", to_file.out);
  // The text does not depend on where it goes: the opening remark names the tables, not the
  // output.
  EXPECT_EQ(dump.out, ReadFile(dir() / "back.DAT"));

  fs::create_directory(dir() / "again");
  fs::rename(dir() / "back.DAT", dir() / "again" / "back.DAT");
  // With the old switches.lmp moved away, the comparison below can pass only if the conversion
  // makes the table anew. The new tables are looked for in dir(), not beside again/back.DAT.
  fs::rename(dir() / "switches.lmp", dir() / "again" / "old_switches.lmp");
  EXPECT_EQ(0, Run(BRIXNEL_EXE, "again/back.DAT").status);
  EXPECT_EQ(switches, ReadFile(dir() / "switches.lmp"));
  EXPECT_EQ(animated, ReadFile(dir() / "animated.lmp"));

  // A table named by option is dumped alone; without options, a default
  // table that is absent is left out.
  RunResult one = Run(BRIXDUMP_EXE, "--animated animated.lmp");
  EXPECT_EQ(0, one.status);
  EXPECT_EQ(std::string::npos, one.out.find("[SWITCHES]"));
  EXPECT_NE(std::string::npos, one.out.find("[TEXTURES]"));
  RunResult named = Run(BRIXDUMP_EXE, "--switches again/old_switches.lmp");
  EXPECT_EQ(0, named.status);
  EXPECT_NE(std::string::npos, named.out.find("[SWITCHES]"));
  EXPECT_EQ(std::string::npos, named.out.find("[TEXTURES]"));
  fs::remove(dir() / "switches.lmp");
  RunResult absent = Run(BRIXDUMP_EXE, "");
  EXPECT_EQ(0, absent.status);
  // Lookup() finds no switches.lmp, so animated.lmp is the one table left. It has the same path as
  // in the run that named it, so even the opening remark is the same.
  EXPECT_EQ(one.out, absent.out);
}

TEST_F(DumpProgramTest, LenientStatusesAndWarnings) {
  // One switches record of 20 bytes: two names of 9 bytes each, padded with zeros, then the number
  // 1 in two bytes, low byte first. The s suffix keeps the zero bytes, at which a plain literal
  // would end.
  const std::string good = "A\0\0\0\0\0\0\0\0B\0\0\0\0\0\0\0\0\x01\0"s;
  const std::string zero(20, '\0');
  WriteFile(dir() / "good.lmp", good + zero);
  // The second run of 20 zeros lies past the terminator. That one starts at byte 20, after one
  // record, hence "record 2 at byte 20" and "20 bytes" in the warning.
  WriteFile(dir() / "padded.lmp", good + zero + zero);
  WriteFile(dir() / "animated.lmp", "\xFF");
  // 0: nothing changed, and the text is the strict one.
  RunResult strict = Run(BRIXDUMP_EXE, "--switches good.lmp");
  // Naming the switches table alone keeps the default animated.lmp, here a lone FF, out of both
  // runs.
  RunResult same = Run(BRIXDUMP_EXE, "--lenient --switches good.lmp");
  EXPECT_EQ(0, same.status);
  EXPECT_EQ("", same.err);
  EXPECT_EQ(strict.out, same.out);
  // 2: written with changes, each warned of on standard error.
  RunResult changed =
      Run(BRIXDUMP_EXE,
          "--lenient --switches padded.lmp --animated=animated.lmp -o out.DAT");
  EXPECT_EQ(2, changed.status);
  EXPECT_EQ(Console("brixdump: padded.lmp: record 2 at byte 20: warning: 20 "
                    "bytes after the terminator left out\n"
                    "brixdump: animated.lmp: record 1 at byte 0: warning: the "
                    "table ends at FF, not at the terminator FF FF FF FF: 1 "
                    "byte left out\n"),
            changed.err);
  EXPECT_NE(std::string::npos,
            ReadFile(dir() / "out.DAT").find("does not give the same bytes"));
  // Past --max-warnings, one line counts the rest of the table's; the
  // status is the same.
  const std::string spaced = "A        B\0\0\0\0\0\0\0\0\x01\0"s;
  // Eight spaces fill the first name's field after the A, so each of the three records counts as
  // one change. With a limit of 1, the first is warned of and the other two are counted as hidden,
  // which Finish() reports at the table's end.
  WriteFile(dir() / "spaced.lmp", spaced + spaced + spaced + zero);
  RunResult capped = Run(BRIXDUMP_EXE,
                         "--lenient --max-warnings 1 --switches spaced.lmp "
                         "-o capped.DAT");
  EXPECT_EQ(2, capped.status);
  EXPECT_EQ(Console("brixdump: spaced.lmp: record 1 at byte 0: warning: "
                    "first name: 8 trailing spaces left out\n"
                    "brixdump: spaced.lmp: warning: 2 more warnings not shown "
                    "(--max-warnings=0 shows them all)\n"),
            capped.err);
  // The text written leniently still converts, but into tidy tables: the 20 surplus bytes are
  // gone, and the lone FF has become the full terminator of four.
  EXPECT_EQ(0, RunProgram("out.DAT").status);
  EXPECT_EQ(good + zero, ReadFile(dir() / "switches.lmp"));
  EXPECT_EQ("\xFF\xFF\xFF\xFF", ReadFile(dir() / "animated.lmp"));
  // 1: a table that cannot be read; nothing is written, though the other
  // table was readable.
  fs::remove(dir() / "out.DAT");
  // Lenient reading does not excuse a table that cannot be opened. All tables are locked and
  // checked before the output is created, so the good one leaves no partial text.
  RunResult failed =
      Run(BRIXDUMP_EXE,
          "--lenient --switches padded.lmp --animated none.lmp -o out.DAT");
  EXPECT_EQ(1, failed.status);
  EXPECT_EQ(
      Console("brixdump: cannot open none.lmp for reading: no such file\n"),
      failed.err);
  EXPECT_FALSE(fs::exists(dir() / "out.DAT"));
}

TEST_F(DumpProgramTest, TakesTheUsualCommandLineForms) {
  // A table holding just its terminator is empty, yet its dump still has the remarks and a section
  // header.
  WriteFile(dir() / "t.lmp", std::string(20, '\0'));
  const std::string text = Run(BRIXDUMP_EXE, "--switches t.lmp").out;
  // An empty reference text would make the comparisons below prove nothing.
  ASSERT_NE("", text);
  // Each form must write the same text to o.DAT. Where -o is given twice the last one wins, and
  // x.DAT is never created.
  for (const char* args :
       {"--switches=t.lmp -o o.DAT", "--switches t.lmp -oo.DAT",
        "--switches t.lmp -o=o.DAT", "--switches t.lmp --output o.DAT",
        "--switches t.lmp --output=o.DAT", "-o x.DAT --switches t.lmp -o o.DAT",
        "--switches t.lmp -o o.DAT --"}) {
    RunResult run = Run(BRIXDUMP_EXE, args);
    EXPECT_EQ(0, run.status) << args;
    EXPECT_EQ("", run.out) << args;
    EXPECT_EQ(text, ReadFile(dir() / "o.DAT")) << args;
    EXPECT_FALSE(fs::exists(dir() / "x.DAT")) << args;
    // Removed after each form, so that the next cannot pass on the file this one left.
    fs::remove(dir() / "o.DAT");
  }
  // The name "-" means standard output, and it also overrides an earlier -o with a file name.
  for (const char* args :
       {"--switches t.lmp -o -", "-o o.DAT --switches t.lmp -o-"}) {
    RunResult run = Run(BRIXDUMP_EXE, args);
    EXPECT_EQ(0, run.status) << args;
    EXPECT_EQ(text, run.out) << args;
    EXPECT_FALSE(fs::exists(dir() / "o.DAT")) << args;
  }
  EXPECT_EQ(Run(BRIXDUMP_EXE, "--help").out, Run(BRIXDUMP_EXE, "-h").out);
}

TEST_F(DumpProgramTest, AnswersHelpAndVersion) {
  RunResult help = Run(BRIXDUMP_EXE, "--help");
  EXPECT_EQ(0, help.status);
  EXPECT_EQ(
      Console("Usage: brixdump [--lenient] [--max-warnings N] [--switches "
              "FILE] [--animated FILE] [-o FILE]\n"),
      help.out.substr(0, help.out.find('\n') + 1));
  RunResult version = Run(BRIXDUMP_EXE, "--version");
  EXPECT_EQ(0, version.status);
  EXPECT_EQ(Console("brixdump " BRIXNEL_VERSION_TEXT "\n"), version.out);
}

#ifndef _WIN32
TEST_F(DumpProgramTest, KeepsEachMessageOneLineWhateverTheFileName) {
  // A table name holding a line end: its refusal, its lenient warning and a
  // name that cannot be opened each stay one line, the byte as \x0A.
  const std::string zero(20, '\0');
  // The table is 41 bytes: a record, the terminator at byte 20, and one byte too many. Strict
  // reading refuses it with status 1, while lenient reading drops that byte and ends with status
  // 2.
  WriteFile(dir() / "a\nb.lmp",
            "A\0\0\0\0\0\0\0\0B\0\0\0\0\0\0\0\0\x01\0"s + zero + "x");
  const struct {
    const char* args;
    int status;
    std::string err;
  } cases[] = {
      {"--switches \"a\nb.lmp\" -o out.DAT", 1,
       "brixdump: a\\x0Ab.lmp: record 2 at byte 20: 1 byte follows the "
       "terminator, which ends the table; convert the definition file again "
       "if you have it, or use --lenient to dump what can be written\n"},
      {"--lenient --switches \"a\nb.lmp\" -o out.DAT", 2,
       "brixdump: a\\x0Ab.lmp: record 2 at byte 20: warning: 1 byte after "
       "the terminator left out\n"},
      {"--switches \"no\nne.lmp\" -o out.DAT", 1,
       "brixdump: cannot open no\\x0Ane.lmp for reading: no such file\n"},
  };
  for (const auto& c : cases) {
    RunResult run = Run(BRIXDUMP_EXE, c.args);
    EXPECT_EQ(c.status, run.status) << c.args;
    EXPECT_EQ(c.err, run.err);
  }
}
#endif

TEST_F(DumpProgramTest, FailsWithOneLineOnStandardErrorAndNoOutput) {
  const std::string usage = kUsageErrorTail;
  // The first 20 bytes pass as a record, and the other 10 are the start of a second one that is
  // cut short.
  WriteFile(dir() / "cut.lmp", std::string(30, 'A'));
  // An empty but valid table. The cases that name no table dump this one alone, as there is no
  // switches.lmp, and so get as far as opening their output before they fail.
  WriteFile(dir() / "animated.lmp", "\xFF\xFF\xFF\xFF");
  // The cases fail at successive stages: the command line, opening a table, checking it, and
  // creating the output. Shortened options such as --len are not accepted, and after "--" even -o
  // is a plain argument.
  const struct {
    const char* args;
    std::string err;
  } cases[] = {
      {"--bogus", "unknown option --bogus" + usage},
      {"--switch cut.lmp", "unknown option --switch" + usage},
      {"--len", "unknown option --len" + usage},
      {"--switches cut.lmp -- -o out.DAT", "unexpected argument -o" + usage},
      {"-o", "option -o needs a file name" + usage},
      {"--output=", "option --output= needs a file name" + usage},
      {"--switches missing.lmp -o out.DAT",
       "cannot open missing.lmp for reading: no such file"},
      {"--switches cut.lmp -o out.DAT",
       "cut.lmp: record 2 at byte 20: the table ends 10 bytes into a record, "
       "without its terminator; convert the definition file again if you have "
       "it, or use --lenient to dump what can be written"},
      {"--switches . -o out.DAT", "cannot open . for reading: is a directory"},
      {"-o animated.lmp",
       "cannot open animated.lmp for writing: is one of the tables"},
      {"-o no/out.DAT",
       "cannot open no/out.DAT for writing: no such directory"},
  };
  for (const auto& c : cases) {
    RunResult run = Run(BRIXDUMP_EXE, c.args);
    EXPECT_EQ(1, run.status) << c.args;
    EXPECT_EQ("", run.out);
    EXPECT_EQ(Console("brixdump: " + c.err + "\n"), run.err);
    EXPECT_FALSE(fs::exists(dir() / "out.DAT"));
  }
  // The refused "-o animated.lmp" must leave the table as it was.
  EXPECT_EQ("\xFF\xFF\xFF\xFF", ReadFile(dir() / "animated.lmp"));
  // With neither default table present there is nothing to dump, which is an error rather than an
  // empty text.
  fs::remove(dir() / "animated.lmp");
  RunResult none = Run(BRIXDUMP_EXE, "");
  EXPECT_EQ(1, none.status);
  EXPECT_EQ(Console("brixdump: no switches.lmp and no animated.lmp here: "
                    "nothing to dump\n"),
            none.err);
  // Nothing is left beside an output that was refused.
  for (const auto& entry : fs::directory_iterator(dir())) {
    // The failed runs may leave no temporary or partly written file, so cut.lmp is all that
    // remains.
    EXPECT_EQ("cut.lmp", entry.path().filename().string());
  }
}

}  // namespace
}  // namespace brixnel
