/*
 * Checks brixdump's argument parsing and its help and version texts, with no file read or written.
 * Each table row is a command line without the program's name; a loop puts that name in front,
 * hands the result to ParseDumpArguments and compares the returned DumpOptions with the row. The
 * tests share no state, so a new case is a new row.
 */
#include "dump/command_line.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace brixnel {
namespace {

// The rows pin down where a value begins: "-oc" and "-o=c" both name the file c, while "-o"
// followed by "=c" keeps the equals sign, since a separate argument is taken as it stands. For the
// same reason "--animated" followed by "-o" names a file called -o. An unknown option after --help
// is not reported.
TEST(DumpCommandLineTest, ParsesItsArguments) {
  using Action = DumpOptions::Action;
  const struct {
    std::vector<const char*> args;
    Action action;
    // Expected only of kDump rows; the empty strings in the other rows are fillers that are not
    // compared.
    std::string switches, animated;
    std::optional<std::string> output;  // absent: standard output
    // Compared in every row, so help, version and dump must leave it empty. The message quotes the
    // option as typed: "-o=" is reported with its equals sign, "-o" with an empty next argument
    // without it.
    std::string error;
  } cases[] = {
      {{}, Action::kDump, "switches.lmp", "animated.lmp", std::nullopt, ""},
      {{"--switches", "a", "--animated=b", "-o", "c"},
       Action::kDump,
       "a",
       "b",
       "c",
       ""},
      {{"--output=c", "--switches", "x", "--switches", "y"},
       Action::kDump,
       "y",
       "animated.lmp",
       "c",
       ""},
      {{"--help", "--bogus"}, Action::kHelp, "", "", std::nullopt, ""},
      {{"--version"}, Action::kVersion, "", "", std::nullopt, ""},
      {{"--bogus"},
       Action::kUsageError,
       "",
       "",
       std::nullopt,
       "unknown option --bogus"},
      {{"file"},
       Action::kUsageError,
       "",
       "",
       std::nullopt,
       "unexpected argument file"},
      {{"--switches"},
       Action::kUsageError,
       "",
       "",
       std::nullopt,
       "option --switches needs a file name"},
      {{"-o="},
       Action::kUsageError,
       "",
       "",
       std::nullopt,
       "option -o= needs a file name"},
      {{"-oc"}, Action::kDump, "switches.lmp", "animated.lmp", "c", ""},
      {{"-o=c"}, Action::kDump, "switches.lmp", "animated.lmp", "c", ""},
      {{"-o", "=c"}, Action::kDump, "switches.lmp", "animated.lmp", "=c", ""},
      {{"-o", "c", "-o", "-"},
       Action::kDump,
       "switches.lmp",
       "animated.lmp",
       std::nullopt,
       ""},
      {{"--output=-"},
       Action::kDump,
       "switches.lmp",
       "animated.lmp",
       std::nullopt,
       ""},
      {{"--animated", "-o"},
       Action::kDump,
       "switches.lmp",
       "-o",
       std::nullopt,
       ""},
      {{
           "--",
       },
       Action::kDump,
       "switches.lmp",
       "animated.lmp",
       std::nullopt,
       ""},
      {{"--", "--help"},
       Action::kUsageError,
       "",
       "",
       std::nullopt,
       "unexpected argument --help"},
      {{"-h"}, Action::kHelp, "", "", std::nullopt, ""},
      {{"--out", "c"},
       Action::kUsageError,
       "",
       "",
       std::nullopt,
       "unknown option --out"},
      {{"--lenient=1"},
       Action::kUsageError,
       "",
       "",
       std::nullopt,
       "unknown option --lenient=1"},
      {{"--switches="},
       Action::kUsageError,
       "",
       "",
       std::nullopt,
       "option --switches= needs a file name"},
      {{"-o", ""},
       Action::kUsageError,
       "",
       "",
       std::nullopt,
       "option -o needs a file name"},
      {{"--max-warnings"},
       Action::kUsageError,
       "",
       "",
       std::nullopt,
       "option --max-warnings needs a number"},
      {{"--max-warnings=-1"},
       Action::kUsageError,
       "",
       "",
       std::nullopt,
       "option --max-warnings needs a number, not -1"},
      {{"--max-warnings", "1e3"},
       Action::kUsageError,
       "",
       "",
       std::nullopt,
       "option --max-warnings needs a number, not 1e3"},
  };
  for (const auto& c : cases) {
    // The vector ends with the last argument and no null pointer follows, so the parser must stop
    // by argc: for a lone "--switches" argc is 2, and reading argv[2] would run past the end.
    std::vector<const char*> argv = {"brixdump"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    DumpOptions options =
        ParseDumpArguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(c.action, options.action) << c.error;
    EXPECT_EQ(c.error, options.error);
    if (c.action == Action::kDump) {
      EXPECT_EQ(c.switches, options.request.switches);
      EXPECT_EQ(c.animated, options.request.animated);
      EXPECT_EQ(c.output, options.request.output);
    }
  }
  // The version macro is joined to its neighbours as adjacent literals, so it must expand to a
  // string literal.
  EXPECT_EQ("brixdump " BRIXNEL_VERSION_TEXT "\n", DumpVersionLine());
  // Strict unless --lenient is given.
  const char* strict[] = {"brixdump", "-o", "c"};
  // The count includes the program's name and must be kept in step with the array.
  EXPECT_EQ(Strictness::kStrict, ParseDumpArguments(3, strict).request.mode);
  const char* lenient[] = {"brixdump", "--lenient", "-o", "c"};
  EXPECT_EQ(Strictness::kLenient, ParseDumpArguments(4, lenient).request.mode);
  // --max-warnings in both forms, the last one given counting.
  const struct {
    std::vector<const char*> args;
    // The row without arguments fixes the default at 100. The longest value has 18 digits, which
    // needs 64 bits.
    uint64_t max;
  } limits[] = {
      {{}, 100},
      {{"--max-warnings=0"}, 0},
      {{"--max-warnings", "7"}, 7},
      {{"--max-warnings=7", "--max-warnings", "007"}, 7},
      {{"--max-warnings", "999999999999999999"}, 999999999999999999u}};
  for (const auto& c : limits) {
    std::vector<const char*> argv = {"brixdump", "--lenient"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    DumpOptions options =
        ParseDumpArguments(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(DumpOptions::Action::kDump, options.action) << options.error;
    EXPECT_EQ(c.max, options.request.max_warnings);
  }
}

// The help names every option the parser takes, each at the start of its
// entry.
TEST(DumpCommandLineTest, HelpListsEveryOption) {
  const std::string usage = DumpUsage();
  // The list is kept by hand, so an option added to the parser needs an entry here too. The
  // surrounding characters prevent chance matches: "\n  -- " with its closing space finds the bare
  // "--" and not the start of "--version".
  for (const char* option :
       {"\n  --switches FILE", ", --animated FILE", "\n  -o FILE",
        ", --output FILE", "\n  --lenient ", "\n  --max-warnings N ",
        "\n  -h, --help ", "\n  --version ", "\n  -- "}) {
    EXPECT_NE(std::string::npos, usage.find(option)) << option;
  }
}

}  // namespace
}  // namespace brixnel
