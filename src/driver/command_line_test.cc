/*
 * Checks how the program answers its command line, from the raw arguments to the exit status,
 * printed text and tables left behind. One group of tests runs the whole program over an in-memory
 * file system, so an argument that is no option goes on through the default extension and both
 * conversion passes. The last test calls the argument parser alone and looks at the options it
 * fills in, with no file system involved.
 */
#include "driver/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_file_system.h"
#include "test_util.h"

namespace brixnel {
namespace {

// Takes the arguments as typed and puts the program's name in front, since parsing starts at
// argv[1]. The vector is taken by value, so the insertion leaves the caller's list alone.
Outcome RunWith(MemoryFileSystem* fs, std::vector<const char*> args) {
  args.insert(args.begin(), "brixnel");
  return RunProgram(static_cast<int>(args.size()), args.data(), fs);
}

TEST(RunProgramTest, AnswersUsageHelpAndVersionAndNothingLikeThem) {
  // Spelled out rather than taken from kUsageText, so that a changed wording fails here.
  const std::string usage =
      "\nUsage: BRIXNEL brixfile[.DAT]\n"
      "Creates switches.lmp and animated.lmp from text input file\n";
  EXPECT_EQ(usage, kUsageText);
  // The warnings come in the order of their WarningId values. HelpText() pads each name to 20
  // characters, or to one more than its length if that is larger: "long-line" gets 11 blanks,
  // "switch-number-zero" gets 2.
  const std::string help =
      usage + kHelpOptionsText +
      "\n"
      "Warnings, for --allow=ID and for \"; brixnel: allow=ID\" remarks, "
      "which\n"
      "allow them on their line or, on a line of their own, on the next one:\n"
      "  long-line           a line of more than 254 bytes, read as several "
      "lines\n"
      "  long-name           a name of more than 9 bytes, cut to 9\n"
      "  number-suffix       bytes after the digits of a number, which are "
      "ignored\n"
      "  switch-number       a switch number above 65535, stored as its low "
      "16 bits\n"
      "  outside-section     a data line before the first header, passed "
      "over\n"
      "  remark-as-name      a name that begins with ';' or '#'\n"
      "  extra-tokens        text after the second name that is no remark\n"
      "  lone-cr             a CR not followed by LF, kept as a byte of its "
      "line\n"
      "  nul-byte            a NUL byte, which ends the text of its line\n"
      "  after-end-mark      text after a 0x1A byte, which ends the file\n"
      "  control-byte        a name holding a control byte\n"
      "  header-text         text after a header's ']' that is no remark\n"
      "  no-tables           a file without any section header: no table is "
      "written\n"
      "  remark-in-name      a name holding ';' or '#' with no blank before "
      "it\n"
      "  switch-number-zero  a switch number stored as 0, where a reader may "
      "stop\n"
      "  same-names          the same first and second name\n"
      "  full-name           a name of 9 bytes, which leaves no zero byte "
      "after it\n"
      "  non-ascii           a name holding a byte above 0x7F\n"
      "  cr-line-ends        a file whose lines end with CR alone\n"
      "  unknown-allow       an unknown warning in a \"brixnel: allow=\" "
      "remark\n";
  EXPECT_EQ(help, HelpText());
  struct Case {
    const char* arg;  // null: no argument at all
    int status;
    std::string output;
  } cases[] = {
      {nullptr, 1, usage},
      {"--help", 0, help},
      {"--version", 0, "brixnel " BRIXNEL_VERSION_TEXT "\n"},
      {"-h", 1, "Cannot open -h.DAT for reading\n"},
      {"--HELP", 1, "Cannot open --HELP.DAT for reading\n"},
      {"--versions", 1, "Cannot open --versions.DAT for reading\n"},
#ifdef _WIN32
      {"/?", 0, help},
#else
      {"/?", 1, "Cannot open /?.DAT for reading\n"},
#endif
  };
  // Each case starts with an empty file system, so a word that is not an option ends as a file
  // that cannot be opened. The second argument must change nothing.
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    Outcome outcome =
        c.arg != nullptr ? RunWith(&fs, {c.arg, "ignored"}) : RunWith(&fs, {});
    const char* shown = c.arg != nullptr ? c.arg : "(none)";
    EXPECT_EQ(c.status, outcome.status) << shown;
    EXPECT_EQ(c.output, outcome.output) << shown;
    EXPECT_FALSE(fs.HasTable("switches.lmp"));
  }
}

// The dot in "maps.old" belongs to the directory, so "defs" still counts as having no extension
// and gets ".DAT".
TEST(RunProgramTest, OpensTheNameWithTheDefaultExtension) {
  MemoryFileSystem fs;
  fs.SetInput("maps.old\\defs.DAT", "[SWITCHES]\n1 A B\n");
  Outcome outcome = RunWith(&fs, {"maps.old\\defs", "ignored"});
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ("", outcome.output);
  // The terminator is written only once the second reading has agreed with the first, so finding
  // it shows that both passes went through.
  EXPECT_EQ(ToHex(SwitchRecord(Field("A"), Field("B")) + kSwitchTerminator),
            ToHex(fs.Table("switches.lmp")));
}

// An extension already there is kept, and an empty name stays empty, which leaves two blanks in
// the message. "%d%s" must come out as typed, not act as a format. In the last case the byte 0x7F
// is escaped, while the typed characters \x0A pass unchanged.
TEST(RunProgramTest, NamesTheExtendedPathWhenItCannotOpen) {
  struct Case {
    const char* arg;
    const char* output;
  } cases[] = {
      {"defs", "Cannot open defs.DAT for reading\n"},
      {"defs.txt", "Cannot open defs.txt for reading\n"},
      {"", "Cannot open  for reading\n"},
      {"%d%s", "Cannot open %d%s.DAT for reading\n"},
      // One line, whatever the name holds; a backslash is a backslash.
      {"no\nsuch\rfile\x1b[31m",
       "Cannot open no\\x0Asuch\\x0Dfile\\x1B[31m.DAT for reading\n"},
      {"del\x7f\\x0A", "Cannot open del\\x7F\\x0A.DAT for reading\n"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    Outcome outcome = RunWith(&fs, {c.arg});
    EXPECT_EQ(1, outcome.status);
    EXPECT_EQ(c.output, outcome.output);
    EXPECT_FALSE(fs.HasTable("switches.lmp"));
  }
}

// The input is found only if all 400 characters and the added ".DAT" reach the file system.
TEST(RunProgramTest, NeverTruncatesALongArgument) {
  std::string name(400, 'n');
  MemoryFileSystem fs;
  fs.SetInput(name + ".DAT", "[FLATS]\n1 A B\n");
  EXPECT_EQ(0, RunWith(&fs, {name.c_str()}).status);
  // The 1 of the data line is stored in four bytes, lowest first.
  EXPECT_EQ(ToHex(AnimRecord("00", Field("A"), Field("B"), "01 00 00 00") +
                  kAnimatedTerminator),
            ToHex(fs.Table("animated.lmp")));
}

}  // namespace
}  // namespace brixnel

namespace brixnel {
namespace {

TEST(ParseProgramArgumentsTest, TakesOptionsOnlyAsTheFirstArgument) {
  using Action = ProgramOptions::Action;
  // Only the start of the message, up to the first warning listed, so a warning added at the end
  // does not break the test.
  const std::string unknown =
      "Unknown warning \"nope\" in --allow; the warnings are long-line, ";
  // The arguments stand here without the program's name, which the loop adds. Files are collected
  // as the parser reaches them: "a" before the bad list stays in `files`, while a bare "--allow"
  // ends parsing before "a" is read.
  const struct {
    std::vector<const char*> args;
    Action action;
    std::string error;  // its start, for a kUsageError
    std::string path;
    std::vector<std::string> files;
  } cases[] = {
      {{}, Action::kUsageError, kUsageText, "", {}},
      {{"--help"}, Action::kHelp, "", "", {}},
      {{"--version", "x"}, Action::kVersion, "", "", {}},
      {{"f", "--check"}, Action::kConvert, "", "f", {}},
      {{"-h"}, Action::kConvert, "", "-h", {}},
      {{"--check"}, Action::kUsageError, kUsageText, "", {}},
      {{"--check", "--allow=long-name"},
       Action::kUsageError,
       kUsageText,
       "",
       {}},
      {{"--check", "a", "--allow=long-name", "b"},
       Action::kCheck,
       "",
       "",
       {"a", "b"}},
      {{"--check", "--allow", "long-name", "a"},
       Action::kUsageError,
       "--allow takes its warnings after '=': --allow=ID,...\n",
       "",
       {}},
      {{"--check", "a", "--allow=long-name,nope"},
       Action::kUsageError,
       unknown,
       "",
       {"a"}},
  };
  for (const auto& c : cases) {
    std::vector<const char*> argv = c.args;
    argv.insert(argv.begin(), "brixnel");
    const ProgramOptions options =
        ParseProgramArguments(static_cast<int>(argv.size()), argv.data());
    SCOPED_TRACE(argv.size() > 1 ? argv[1] : "(none)");
    EXPECT_EQ(c.action, options.action);
    EXPECT_EQ(c.error, options.error.substr(0, c.error.size()));
    // An empty expected error matches the start of any text, so this line is what catches an
    // unexpected message.
    EXPECT_EQ(c.error.empty(), options.error.empty());
    EXPECT_EQ(c.path, options.path);
    EXPECT_EQ(c.files, options.files);
  }
  // The list is cut at its comma and both names must be added; kLongLine, which is not listed,
  // must stay out.
  const char* allow[] = {"brixnel", "--check", "--allow=long-name,lone-cr",
                         "a"};
  const ProgramOptions options = ParseProgramArguments(4, allow);
  EXPECT_TRUE(options.allowed.Has(WarningId::kLongName));
  EXPECT_TRUE(options.allowed.Has(WarningId::kLoneCr));
  EXPECT_FALSE(options.allowed.Has(WarningId::kLongLine));
}

}  // namespace
}  // namespace brixnel
