// End-to-end runs of the built brixdump, with brixnel to convert back.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "program_fixture.h"

namespace brixnel {
namespace {

using DumpProgramTest = ProgramFixture;

TEST_F(DumpProgramTest, DumpsTablesThatConvertBackExactly) {
  fs::copy_file(fs::path(BRIXNEL_EXAMPLES) / "example.DAT",
                dir() / "example.DAT");
  ASSERT_EQ(0, RunProgram("example").status);
  const std::string switches = ReadFile(dir() / "switches.lmp");
  const std::string animated = ReadFile(dir() / "animated.lmp");

  RunResult dump = Run(BRIXDUMP_EXE, "");
  EXPECT_EQ(0, dump.status);
  EXPECT_EQ("", dump.err);
  EXPECT_EQ(Console("; Definition file made by brixdump " BRIXNEL_VERSION_TEXT
                    " from switches.lmp and animated.lmp.\n"),
            dump.out.substr(0, dump.out.find('\n') + 1));
  RunResult to_file = Run(BRIXDUMP_EXE, "-o back.DAT");
  EXPECT_EQ(0, to_file.status);
  EXPECT_EQ("", to_file.out);
  EXPECT_EQ(dump.out, ReadFile(dir() / "back.DAT"));

  fs::create_directory(dir() / "again");
  fs::rename(dir() / "back.DAT", dir() / "again" / "back.DAT");
  fs::rename(dir() / "switches.lmp", dir() / "again" / "old_switches.lmp");
  EXPECT_EQ(0, Run(BRIXNEL_EXE, "again/back.DAT").status);
  EXPECT_EQ(switches, ReadFile(dir() / "switches.lmp"));
  EXPECT_EQ(animated, ReadFile(dir() / "animated.lmp"));

  // Tables named by option; a default table that is absent is left out.
  fs::remove(dir() / "switches.lmp");
  RunResult one = Run(BRIXDUMP_EXE, "--animated animated.lmp");
  EXPECT_EQ(0, one.status);
  EXPECT_EQ(std::string::npos, one.out.find("[SWITCHES]"));
  RunResult named = Run(BRIXDUMP_EXE, "--switches again/old_switches.lmp");
  EXPECT_EQ(0, named.status);
  EXPECT_NE(std::string::npos, named.out.find("[SWITCHES]"));
  EXPECT_NE(std::string::npos, named.out.find("[TEXTURES]"));
}

TEST_F(DumpProgramTest, AnswersHelpAndVersion) {
  RunResult help = Run(BRIXDUMP_EXE, "--help");
  EXPECT_EQ(0, help.status);
  EXPECT_EQ(Console("Usage: brixdump [--switches FILE] [--animated FILE] "
                    "[-o FILE]\n"),
            help.out.substr(0, help.out.find('\n') + 1));
  RunResult version = Run(BRIXDUMP_EXE, "--version");
  EXPECT_EQ(0, version.status);
  EXPECT_EQ(Console("brixdump " BRIXNEL_VERSION_TEXT "\n"), version.out);
}

TEST_F(DumpProgramTest, FailsWithOneLineOnStandardErrorAndNoOutput) {
  const std::string usage =
      "; usage: brixdump [--switches FILE] [--animated FILE] [-o FILE], or "
      "brixdump --help";
  WriteFile(dir() / "cut.lmp", std::string(30, 'A'));
  WriteFile(dir() / "animated.lmp", "\xFF\xFF\xFF\xFF");
  const struct {
    const char* args;
    std::string err;
  } cases[] = {
      {"--bogus", "unknown option --bogus" + usage},
      {"-o", "option -o needs a file name" + usage},
      {"--switches missing.lmp -o out.DAT",
       "cannot open missing.lmp for reading"},
      {"--switches cut.lmp -o out.DAT",
       "cut.lmp: record 2 at byte 20: the table ends 10 bytes into a record, "
       "without its terminator; tables of failed or interrupted runs end so: "
       "convert the definition file again"},
      {"--switches . -o out.DAT", "cannot open . for reading"},
      {"-o animated.lmp", "cannot open animated.lmp for writing"},
  };
  for (const auto& c : cases) {
    RunResult run = Run(BRIXDUMP_EXE, c.args);
    EXPECT_EQ(1, run.status) << c.args;
    EXPECT_EQ("", run.out);
    EXPECT_EQ(Console("brixdump: " + c.err + "\n"), run.err);
    EXPECT_FALSE(fs::exists(dir() / "out.DAT"));
  }
  EXPECT_EQ("\xFF\xFF\xFF\xFF", ReadFile(dir() / "animated.lmp"));
  fs::remove(dir() / "animated.lmp");
  RunResult none = Run(BRIXDUMP_EXE, "");
  EXPECT_EQ(1, none.status);
  EXPECT_EQ(Console("brixdump: no switches.lmp and no animated.lmp here: "
                    "nothing to dump\n"),
            none.err);
  // Nothing is left beside an output that was refused.
  for (const auto& entry : fs::directory_iterator(dir())) {
    EXPECT_EQ("cut.lmp", entry.path().filename().string());
  }
}

}  // namespace
}  // namespace brixnel
