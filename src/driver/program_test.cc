// End-to-end runs of the built program in a scratch directory.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "driver/command_line.h"
#include "program_fixture.h"
#include "reference_model.h"
#include "test_util.h"

namespace brixnel {
namespace {

using ProgramTest = ProgramFixture;

TEST_F(ProgramTest, WithoutArgumentPrintsUsage) {
  RunResult run = RunProgram("");
  EXPECT_EQ(1, run.status);
  EXPECT_EQ(Console(kUsageText), run.out);
  EXPECT_EQ("", run.err);
}

TEST_F(ProgramTest, WritesBothTables) {
  WriteFile(dir() / "defs.DAT",
            "; switches first\r\n[SWITCHES]\r\n1 ABC DEF\r\n\r\n"
            "[FLATS]\r\n8,ABC,DEF ; remark\r\n\x1A"
            "garbage");
  RunResult run = RunProgram("defs");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(Console(""), run.out);
  EXPECT_EQ("", run.err);
  EXPECT_EQ(ToHex(kSwitchAbcDef + kSwitchTerminator),
            ToHex(Table("switches.lmp")));
  EXPECT_EQ(ToHex(kFlatAbcDef + Hex("FF FF FF FF")),
            ToHex(Table("animated.lmp")));
}

TEST_F(ProgramTest, SkipsAByteOrderMarkAndAnswersHelpAndVersion) {
  // Line 1 is what follows the mark, so the error is on line 4.
  WriteFile(dir() / "defs.DAT",
            "\xEF\xBB\xBF[SWITCHES]\r\n1 ABC DEF\r\n[FLATS]\r\n8 ABC\r\n");
  RunResult run = RunProgram("defs");
  EXPECT_EQ(1, run.status);
  EXPECT_EQ(Console("Bad syntax on line 4, missing third token\n"), run.out);
  EXPECT_EQ(kSwitchAbcDef + kSwitchTerminator, Table("switches.lmp"));
  RemoveTables();

  run = RunProgram("--help");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(Console(HelpText()), run.out);
  run = RunProgram("--version defs");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(Console("brixnel " BRIXNEL_VERSION_TEXT "\n"), run.out);
  EXPECT_FALSE(Exists("switches.lmp"));
  EXPECT_FALSE(Exists("animated.lmp"));
}

TEST_F(ProgramTest, ReplacesTablesOfEarlierRuns) {
  // Small and large earlier tables, for a successful and a failing run: each
  // table ends up holding exactly what this run wrote.
  for (size_t old_size : {size_t{1000}, size_t{3} << 20}) {
    SCOPED_TRACE(old_size);
    WriteFile(dir() / "switches.lmp", std::string(old_size, 'x'));
    WriteFile(dir() / "animated.lmp", std::string(old_size, 'x'));
    WriteFile(dir() / "defs.txt", "[SWITCHES]\n[FLATS]\n");
    EXPECT_EQ(0, RunProgram("defs.txt").status);
    EXPECT_EQ(kSwitchTerminator, Table("switches.lmp"));
    EXPECT_EQ(Hex("FF FF FF FF"), Table("animated.lmp"));

    WriteFile(dir() / "switches.lmp", std::string(old_size, 'x'));
    WriteFile(dir() / "defs.txt", "[SWITCHES]\n1 ABC DEF\n1\n");
    EXPECT_EQ(1, RunProgram("defs.txt").status);
    EXPECT_EQ(kSwitchAbcDef, Table("switches.lmp"));
  }
}

#ifndef _WIN32
TEST_F(ProgramTest, WritesThroughALinkedTable) {
  fs::create_directory(dir() / "shared");
  WriteFile(dir() / "shared" / "switches.lmp", std::string(100, 'x'));
  fs::create_symlink("shared/switches.lmp", dir() / "switches.lmp");
  WriteFile(dir() / "defs.DAT", "[SWITCHES]\n1 ABC DEF\n");
  EXPECT_EQ(0, RunProgram("defs").status);
  EXPECT_TRUE(fs::is_symlink(dir() / "switches.lmp"));
  EXPECT_EQ(kSwitchAbcDef + kSwitchTerminator,
            ReadFile(dir() / "shared" / "switches.lmp"));
}
#endif

TEST_F(ProgramTest, FailingRunLeavesTheTablesAsWritten) {
  const struct {
    std::string input;
    std::string message;
    std::string switches;
    std::string animated;  // "-": no such table
  } cases[] = {
      // The first reading fails: animated.lmp is not touched.
      {"[SWITCHES]\n1 ABC DEF\n1 ABC DEF\n1 ABC\n[FLATS]\n8 A B\n",
       "Bad syntax on line 4, missing third token\n",
       kSwitchAbcDef + kSwitchAbcDef, "-"},
      // The second reading fails after switches.lmp is complete.
      {"[SWITCHES]\n1 ABC DEF\n[FLATS]\n8 ABC DEF\n[TEXTURES]\n9 X\n",
       "Bad syntax on line 6, missing third token\n",
       kSwitchAbcDef + kSwitchTerminator, kFlatAbcDef},
  };
  for (const auto& c : cases) {
    RemoveTables();
    WriteFile(dir() / "defs.DAT", c.input);
    RunResult run = RunProgram("defs");
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(Console(c.message), run.out);
    EXPECT_EQ("", run.err);
    EXPECT_EQ(c.switches, Table("switches.lmp"));
    EXPECT_EQ(c.animated != "-", Exists("animated.lmp"));
    if (c.animated != "-") {
      EXPECT_EQ(c.animated, Table("animated.lmp"));
    }
  }
}

TEST_F(ProgramTest, ReportsInputsThatCannotBeRead) {
  fs::create_directory(dir() / "folder.DAT");
  struct Case {
    const char* args;
    const char* out;
  } cases[] = {
      {"defs", "Cannot open defs.DAT for reading\n"},
      {"\"\"", "Cannot open  for reading\n"},
      {"folder", "Cannot open folder.DAT for reading\n"},
  };
  for (const Case& c : cases) {
    RunResult run = RunProgram(c.args);
    EXPECT_EQ(1, run.status) << c.args;
    EXPECT_EQ(Console(c.out), run.out);
    EXPECT_EQ("", run.err);
    EXPECT_FALSE(Exists("switches.lmp"));
    EXPECT_FALSE(Exists("animated.lmp"));
  }
}

#ifndef _WIN32
TEST_F(ProgramTest, ReadsOnlyRegularFiles) {
  // A FIFO without a writer would block the open, a device would be read
  // forever or as nothing: each is refused at once, before any table.
  const char* kinds[][2] = {
      {"fifo", "mkfifo fifo.DAT"},
      {"zero", "ln -s /dev/zero zero.DAT"},
      {"null", "ln -s /dev/null null.DAT"},
      {"/dev/./null", "true"},
      {"tty", "ln -s /dev/tty tty.DAT"},
  };
  for (const auto& kind : kinds) {
    RunResult run = RunProgram(kind[0], kind[1]);
    EXPECT_EQ(1, run.status) << kind[0];
    const std::string name = kind[0][0] == '/' ? std::string(kind[0])
                                               : std::string(kind[0]) + ".DAT";
    EXPECT_EQ("Cannot open " + name + " for reading\n", run.out);
    EXPECT_FALSE(Exists("switches.lmp"));
    EXPECT_FALSE(Exists("animated.lmp"));
  }
}
#endif

TEST_F(ProgramTest, ReportsTablesThatCannotBeCreated) {
  WriteFile(dir() / "defs.DAT", "[SWITCHES]\n1 A B\n[FLATS]\n8 A B\n");
  for (const char* table : {"switches.lmp", "animated.lmp"}) {
    RemoveTables();
    fs::create_directory(dir() / table);  // even root cannot open it as a file
    RunResult run = RunProgram("defs");
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(Console(std::string("Cannot open ") + table + " for writing\n"),
              run.out);
  }
  // The switches table gets its terminator only with a run that read the
  // file through: it holds its record alone.
  EXPECT_EQ(ToHex(SwitchRecord(Field("A"), Field("B"))),
            ToHex(Table("switches.lmp")));
}

TEST_F(ProgramTest, NeverOverwritesItsInput) {
  const std::string defs = "[SWITCHES]\n1 A B\n[FLATS]\n8 A B\n";
  struct Case {
    const char* input;  // the definition file, named like a table
    const char* out;
    std::string switches;  // the switches table afterwards
  } cases[] = {
      {"switches.lmp", "Cannot open switches.lmp for writing\n", defs},
      // Its record alone, without the terminator of a run read through.
      {"animated.lmp", "Cannot open animated.lmp for writing\n",
       SwitchRecord(Field("A"), Field("B"))},
  };
  for (const Case& c : cases) {
    RemoveTables();
    WriteFile(dir() / c.input, defs);
    RunResult run = RunProgram(c.input);
    EXPECT_EQ(1, run.status) << c.input;
    EXPECT_EQ(Console(c.out), run.out);
    EXPECT_EQ(defs, Table(c.input));
    EXPECT_EQ(ToHex(c.switches), ToHex(Table("switches.lmp")));
  }
#ifndef _WIN32
  // Through a link the table is the same file as the input.
  fs::remove_all(dir() / "switches.lmp");
  WriteFile(dir() / "defs.DAT", defs);
  fs::create_symlink("defs.DAT", dir() / "switches.lmp");
  RunResult run = RunProgram("defs");
  EXPECT_EQ(1, run.status);
  EXPECT_EQ("Cannot open switches.lmp for writing\n", run.out);
  EXPECT_EQ(defs, Table("defs.DAT"));
#endif
}

#ifndef _WIN32
TEST_F(ProgramTest, RefusesTablesThatAreNoRegularFiles) {
  // Devices, a FIFO nobody reads (which would block an ordinary open) and a
  // directory: refused at once, and nothing is written to them.
  WriteFile(dir() / "defs.DAT", "[SWITCHES]\n1 A B\n[FLATS]\n8 A B\n");
  const char* const kinds[] = {"/dev/full", "/dev/null", "fifo", "directory"};
  for (const char* table : {"switches.lmp", "animated.lmp"}) {
    for (const std::string kind : kinds) {
      SCOPED_TRACE(std::string(table) + " " + kind);
      RemoveTables();
      const fs::path path = dir() / table;
      if (kind == "fifo") {
        ASSERT_EQ(0, ::mkfifo(path.c_str(), 0666));
      } else if (kind == "directory") {
        fs::create_directory(path);
      } else {
        fs::create_symlink(kind, path);
      }
      RunResult run = RunProgram("defs");
      EXPECT_EQ(1, run.status);
      EXPECT_EQ(Console(std::string("Cannot open ") + table + " for writing\n"),
                run.out);
      EXPECT_EQ("", run.err);
      if (kind == "directory") {
        EXPECT_TRUE(fs::is_empty(path));
      }
      fs::remove_all(path);
    }
  }
}

TEST_F(ProgramTest, RefusesATableBesideAnOtherTableThatCannotBeLookedUp) {
  // The other table's name is a loop of links, so whether it is this table's
  // file cannot be known: the table is refused and left as it was, also when
  // it does not exist yet.
  const struct {
    const char* table;
    const char* other;
    const char* input;
  } cases[] = {
      {"switches.lmp", "animated.lmp", "[SWITCHES]\n1 A B\n"},
      {"animated.lmp", "switches.lmp", "[FLATS]\n8 A B\n"},
  };
  for (const auto& c : cases) {
    for (bool exists : {false, true}) {
      SCOPED_TRACE(std::string(c.table) + (exists ? " exists" : " missing"));
      RemoveTables();
      WriteFile(dir() / "defs.DAT", c.input);
      fs::create_symlink(c.other, dir() / c.other);
      if (exists) WriteFile(dir() / c.table, "old table");
      RunResult run = RunProgram("defs");
      EXPECT_EQ(1, run.status);
      EXPECT_EQ(
          Console(std::string("Cannot open ") + c.table + " for writing\n"),
          run.out);
      EXPECT_EQ(exists, Exists(c.table));
      if (exists) {
        EXPECT_EQ("old table", Table(c.table));
      }
      fs::remove(dir() / c.other);
    }
  }
}

TEST_F(ProgramTest, RefusesTablesThatAreOneAnother) {
  // One table name a link to the other: refused whether the target exists
  // (the other name leads to it before the table is opened) or not (the
  // open creates it, and only then the other name leads to it).
  const struct {
    const char* link;
    const char* target;
    bool target_exists;
  } cases[] = {
      {"animated.lmp", "switches.lmp", true},
      {"animated.lmp", "switches.lmp", false},
      {"switches.lmp", "animated.lmp", true},
      {"switches.lmp", "animated.lmp", false},
  };
  WriteFile(dir() / "defs.DAT", "[SWITCHES]\n1 A B\n[FLATS]\n8 A B\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.link) + " -> " + c.target +
                 (c.target_exists ? ", which exists" : ", missing"));
    RemoveTables();
    if (c.target_exists) WriteFile(dir() / c.target, "old table");
    fs::create_symlink(c.target, dir() / c.link);
    RunResult run = RunProgram("defs");
    EXPECT_EQ(1, run.status);
    EXPECT_EQ(Console("Cannot open switches.lmp for writing\n"), run.out);
    EXPECT_TRUE(fs::is_symlink(dir() / c.link));
    EXPECT_EQ(c.target_exists ? "old table" : "", Table(c.target));
    fs::remove(dir() / c.link);
  }
}

TEST_F(ProgramTest, ReportsACurrentDirectoryRemovedUnderTheRun) {
  WriteFile(root_ / "defs.DAT", "[SWITCHES]\n1 A B\n");
  RunResult run = RunProgram("\"" + (root_ / "defs").string() + "\"",
                             "rmdir \"" + dir().string() + "\"");
  EXPECT_EQ(1, run.status);
  EXPECT_EQ(Console("Cannot open switches.lmp for writing\n"), run.out);
  EXPECT_EQ("", run.err);
}
#endif

TEST_F(ProgramTest, ReadsTheFirstMatchOfAWildcardPattern) {
  WriteFile(dir() / "defs_b.DAT", "[SWITCHES]\n1 ABC DEF\n");
  WriteFile(dir() / "defs_a.DAT", "[FLATS]\n8 ABC DEF\n");
  RunResult run = RunProgram("defs_?.DAT");
  EXPECT_EQ(0, run.status);
  EXPECT_FALSE(Exists("switches.lmp"));
  EXPECT_EQ(kFlatAbcDef + Hex("FF FF FF FF"), Table("animated.lmp"));

  run = RunProgram("nomatch*");
  EXPECT_EQ(1, run.status);
  EXPECT_EQ(Console("Cannot open nomatch*.DAT for reading\n"), run.out);
}

#ifdef _WIN32
TEST_F(ProgramTest, TakesBackslashesAsDirectorySeparators) {
  fs::create_directory(dir() / "maps.old");
  WriteFile(dir() / "maps.old" / "defs.DAT", "[SWITCHES]\n1 ABC DEF\n");
  RunResult run = RunProgram("maps.old\\defs");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(Console(""), run.out);
  EXPECT_EQ(kSwitchAbcDef + kSwitchTerminator, Table("switches.lmp"));
}
#endif

TEST_F(ProgramTest, ConvertsTheBundledExample) {
  fs::copy_file(fs::path(BRIXNEL_EXAMPLES) / "example.DAT",
                dir() / "example.DAT");
  RunResult run = RunProgram("example");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(Console(""), run.out);
  const ReferenceOutcome model =
      ReferenceConvert(ReadFile(dir() / "example.DAT"));
  ASSERT_EQ("", model.message);
  EXPECT_EQ(ToHex(model.switches), ToHex(Table("switches.lmp")));
  EXPECT_EQ(ToHex(model.animated), ToHex(Table("animated.lmp")));
}

TEST_F(ProgramTest, ChecksFilesWithoutWritingAnything) {
  fs::copy_file(fs::path(BRIXNEL_EXAMPLES) / "example.DAT",
                dir() / "example.DAT");
  RunResult run = RunProgram("--check example");
  EXPECT_EQ(0, run.status);
  EXPECT_EQ(Console(""), run.out);

  // Every match of a pattern is checked, in ascending order.
  WriteFile(dir() / "defs_b.DAT", "[FLATS]\r\n8 A B C\r\n");
  WriteFile(dir() / "defs_a.DAT", "[FLATS]\r\n8 LONGERNAME B\r\n");
  run = RunProgram("--check --allow=long-name defs_?.DAT example");
  EXPECT_EQ(2, run.status);
  EXPECT_EQ(Console("defs_b.DAT:2:7: warning: text after the second name is "
                    "ignored: \"C\" [extra-tokens]\n"
                    "defs_b.DAT:2:7: note: start a remark with ';' or '#'\n"),
            run.out);
  EXPECT_EQ("", run.err);
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(dir())) {
    (void)entry;
    ++entries;
  }
  EXPECT_EQ(3u, entries);  // the three definition files, nothing else
}

}  // namespace
}  // namespace brixnel
