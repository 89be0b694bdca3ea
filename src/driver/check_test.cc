#include "driver/check.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "check_agreement.h"
#include "driver/command_line.h"
#include "memory_file_system.h"
#include "memory_run.h"

namespace brixnel {
namespace {

// Runs `brixnel ARGS...` against `fs`, the findings collected.
Outcome RunWith(MemoryFileSystem* fs, std::vector<const char*> args) {
  args.insert(args.begin(), "brixnel");
  return RunProgram(static_cast<int>(args.size()), args.data(), fs);
}

struct Case {
  const char* what;
  std::string input;
  std::string output;  // every line prefixed with "defs.DAT:"
};

// Checks every case as defs.DAT, whole and in reads of 1 and 7 bytes, and
// against a run: its message must be among the errors.
void ExpectFindings(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string expected;
    for (size_t pos = 0; pos < c.output.size();) {
      size_t end = c.output.find('\n', pos) + 1;
      expected += "defs.DAT:" + c.output.substr(pos, end - pos);
      pos = end;
    }
    for (std::vector<size_t> sizes :
         {std::vector<size_t>{}, std::vector<size_t>{1}, {7, 300}}) {
      MemoryCheck check = CheckInMemory(c.input, sizes);
      EXPECT_EQ(expected, check.output);
      MemoryRun run = ConvertInMemory(c.input, {});
      EXPECT_EQ("", CheckAgreement(c.input, run.outcome.message, check));
    }
  }
}

TEST(CheckTest, NamesEveryWarningWithItsPosition) {
  const std::string long_remark = "; " + std::string(253, 'x') + "; more";
  ExpectFindings({
      {"long-line", "[FLATS]\n" + long_remark + "\n8 A\n",
       "2:1: warning: line has 261 bytes and is read as 2 lines of at most "
       "255 bytes; line numbers in later messages are 1 higher [long-line]\n"
       "3:1: error: Bad syntax on line 4, missing third token\n"},
      {"long-name", "[SWITCHES]\n1 LEVERSWITCH1 LEVERSWITCH2\n",
       "2:3: warning: name \"LEVERSWITCH1\" has 12 bytes; only its first 9 "
       "are stored: \"LEVERSWIT\" [long-name]\n"
       "2:16: warning: name \"LEVERSWITCH2\" has 12 bytes; only its first 9 "
       "are stored: \"LEVERSWIT\" [long-name]\n"},
      {"number-suffix", "[FLATS]\n12x A B\n",
       "2:1: warning: number \"12x\" is read as 12 [number-suffix]\n"},
      {"switch-number", "[SWITCHES]\n70000 A B\n[FLATS]\n70000 A B\n",
       "2:1: warning: switch number 70000 is stored as 4464, its low 16 bits "
       "[switch-number]\n"},
      {"outside-section", "1 A B\n[FLATS]\n",
       "1:1: warning: data line before the first section header is passed "
       "over [outside-section]\n"},
      {"remark-as-name", "[FLATS]\n1 A ; remark\n",
       "2:5: warning: name \";\" begins with ';': it is read as a name, not "
       "as a remark [remark-as-name]\n"
       "2:5: note: a remark after a data line must follow its second name\n"},
      {"extra-tokens", "[FLATS]\n1 A B C D\n",
       "2:7: warning: text after the second name is ignored: \"C D\" "
       "[extra-tokens]\n"
       "2:7: note: start a remark with ';' or '#'\n"},
      {"lone-cr", "[FLATS]\n1 A\rB C\n",
       "2:4: warning: CR not followed by LF is kept as a byte of the line "
       "[lone-cr]\n"},
      {"nul-byte", std::string("[FLATS]\n1 A B\0 junk\n", 20),
       "2:6: warning: NUL byte ends the text of its line; the 5 bytes after "
       "it are not read [nul-byte]\n"},
      {"after-end-mark", "[FLATS]\n1 A B\n\x1A\n \t2 C D\n",
       "4:3: warning: text after the end mark 0x1A on line 3 is not read "
       "[after-end-mark]\n"},
      {"after-end-mark, far after the mark",
       "[FLATS]\n\x1A" + std::string(300, ' ') + "\r\n x",
       "3:2: warning: text after the end mark 0x1A on line 2 is not read "
       "[after-end-mark]\n"},
      {"control-byte", "[FLATS]\n1 A\x07 B\n",
       "2:4: warning: name \"A\\x07\" holds the control byte 0x07 "
       "[control-byte]\n"},
      {"header-text", "[FLATS] extra\n",
       "1:9: warning: text after the header's ']' is ignored: \"extra\" "
       "[header-text]\n"},
      {"no-tables", "; only a remark\n",
       " warning: no section header ([SWITCHES], [FLATS] or [TEXTURES]), "
       "so a run writes no table [no-tables]\n"},
  });
}

TEST(CheckTest, LeavesAloneWhatIsMeant) {
  ExpectFindings({
      {"remarks after the names and headers",
       "[SWITCHES] ; the switches\n1 A B ; remark\n[FLATS]#x\n1,A,B,#x\n", ""},
      {"blanks and end marks after the end mark",
       "[FLATS]\n1 A B\n\x1A\r\n \t\x1A\x1A\n", ""},
      {"nine-byte names and the largest numbers",
       "[SWITCHES]\n65535 ABCDEFGHI ABCDEFGHI\n[TEXTURES]\n2147483647 A B\n",
       ""},
      {"a line of 254 bytes", "[FLATS]\n1 A B" + std::string(249, ' ') + "\n",
       ""},
      {"CR LF line ends", "[FLATS]\r\n1 A B\r\n\r\n", ""},
      {"a byte-order mark", "\xEF\xBB\xBF[FLATS]\n1 A B\n", ""},
  });
}

TEST(CheckTest, NamesEveryErrorAsTheRunWordsIt) {
  ExpectFindings({
      {"unclosed", "[FLATS\n",
       "1:1: error: Unclosed section delimiter in line 1, missing ]\n"},
      {"unknown section", "[FLATS]\n  [LEVELS]\n",
       "2:3: error: Bad or duplicate section header in line 2, use "
       "[SWITCHES], [FLATS], or [TEXTURES] once\n"},
      {"blanks in the brackets", "[ FLATS ]\n",
       "1:1: error: Bad or duplicate section header in line 1, use "
       "[SWITCHES], [FLATS], or [TEXTURES] once\n"
       "1:1: note: blanks inside the brackets make a bad header; write "
       "[FLATS]\n"},
      {"duplicate", "[SWITCHES]\n[FLATS]\n[switches]\n",
       "3:1: error: Bad or duplicate section header in line 3, use "
       "[SWITCHES], [FLATS], or [TEXTURES] once\n"
       "1:1: note: the first [SWITCHES] header is here\n"},
      {"no number", "[FLATS]\n\tx 1 2\n",
       "2:2: error: Bad syntax, line 2 does not begin with a number\n"},
      {"missing second", "[FLATS]\n8\n",
       "2:1: error: Bad syntax on line 2, missing second token\n"},
      {"missing third", "[TEXTURES]\n8 A\n",
       "2:1: error: Bad syntax on line 2, missing third token\n"},
      {"number out of range", "[SWITCHES]\n2147483648 A B\n",
       "2:1: error: Bad syntax on line 2, number out of range\n"},
      {"UTF-16", std::string("\xFF\xFE[\0S\0", 6),
       "1:4: warning: NUL byte ends the text of its line; the 2 bytes after "
       "it are not read [nul-byte]\n"
       "1:1: error: Bad syntax, line 1 does not begin with a number\n"
       "1:1: note: the file is UTF-16 (it starts with FF FE); save it as "
       "UTF-8 or ANSI\n"},
      {"a byte-order mark inside",
       "[FLATS]\n\xEF\xBB\xBF"
       "1 A B\n",
       "2:1: error: Bad syntax, line 2 does not begin with a number\n"
       "2:1: note: the line starts with a UTF-8 byte-order mark, which is "
       "skipped only at the very start of the file\n"},
  });
}

TEST(CheckTest, NamesAllErrorsOfBothReadingsAndGoesOn) {
  // Line 2 stops the first reading, line 5 would stop the second; after a
  // bad header the section stays [FLATS], and so line 7 is split.
  ExpectFindings({
      {"both readings",
       "[SWITCHES]\n1 A\n[FLATS]\nx\n8 B\n[BAD]\n8 C\n[SWITCHES]\n",
       "2:1: error: Bad syntax on line 2, missing third token\n"
       "4:1: error: Bad syntax, line 4 does not begin with a number\n"
       "5:1: error: Bad syntax on line 5, missing third token\n"
       "6:1: error: Bad or duplicate section header in line 6, use "
       "[SWITCHES], [FLATS], or [TEXTURES] once\n"
       "7:1: error: Bad syntax on line 7, missing third token\n"
       "8:1: error: Bad or duplicate section header in line 8, use "
       "[SWITCHES], [FLATS], or [TEXTURES] once\n"
       "1:1: note: the first [SWITCHES] header is here\n"},
      {"the second reading only", "[FLATS]\n8 A\n[SWITCHES]\n1 A B\n8\n",
       "2:1: error: Bad syntax on line 2, missing third token\n"
       "5:1: error: Bad syntax on line 5, missing second token\n"},
  });
}

TEST(CheckTest, CountsPhysicalLinesAndColumnsOfLongLines) {
  // A line of 5 + 250 + 5 bytes: its second piece is a line of its own to
  // the run, and the long-line warning comes after the piece's findings.
  const std::string blanks(250, ' ');
  const std::string bytes_255 = std::string(255, ';');
  ExpectFindings({
      {"an error in the second piece",
       "[FLATS]\r\n8 A B" + blanks + "x y z\r\n9\r\n",
       "2:256: error: Bad syntax, line 3 does not begin with a number\n"
       "2:256: note: the line is longer than 254 bytes; from column 256 it "
       "is read as a line of its own\n"
       "2:1: warning: line has 260 bytes and is read as 2 lines of at most "
       "255 bytes; line numbers in later messages are 1 higher [long-line]\n"
       "3:1: error: Bad syntax on line 4, missing second token\n"},
      {"offsets add up",
       bytes_255 + "\n" + bytes_255 + bytes_255 + "\n[FLATS]\n8\n",
       "1:1: warning: line has 255 bytes and is read as 2 lines of at most "
       "255 bytes; line numbers in later messages are 1 higher [long-line]\n"
       "2:1: warning: line has 510 bytes and is read as 3 lines of at most "
       "255 bytes; line numbers in later messages are 2 higher, 3 in all "
       "[long-line]\n"
       "4:1: error: Bad syntax on line 7, missing second token\n"},
      {"a long last line without line end", "[FLATS]\n;" + bytes_255,
       "2:1: warning: line has 256 bytes and is read as 2 lines of at most "
       "255 bytes; line numbers in later messages are 1 higher "
       "[long-line]\n"},
  });
}

TEST(CheckTest, ChecksEveryFileAndEndsWithTheWorstStatus) {
  MemoryFileSystem fs;
  fs.SetInput("clean.DAT", "[FLATS]\n1 A B\n");
  fs.SetInput("warn.DAT", "[FLATS]\n1 A B C\n");
  fs.SetInput("maps\\bad.txt", "[FLATS]\n1 A\n");
  fs.SetInput("two\nlines.DAT", "[FLATS]\n1 A\n");
  const std::string warning =
      "warn.DAT:2:7: warning: text after the second name is ignored: \"C\" "
      "[extra-tokens]\nwarn.DAT:2:7: note: start a remark with ';' or '#'\n";
  const std::string error =
      "maps\\bad.txt:2:1: error: Bad syntax on line 2, missing third token\n";
  struct {
    std::vector<const char*> args;
    int status;
    std::string output;
  } cases[] = {
      {{"clean"}, 0, ""},
      {{"clean", "warn", "clean.DAT"}, 2, warning},
      {{"warn", "maps\\bad.txt", "clean"}, 1, warning + error},
      {{"--allow=extra-tokens", "warn"}, 0, ""},
      {{"warn", "--allow=long-name,extra-tokens", "maps\\bad.txt"}, 1, error},
      {{"missing", "clean"},
       1,
       "missing.DAT: error: Cannot open missing.DAT for reading\n"},
      // A name that holds a line end or another control byte keeps every
      // finding one line, in the name and in the text that repeats it.
      {{"two\nlines"},
       1,
       "two\\x0Alines.DAT:2:1: error: Bad syntax on line 2, missing third "
       "token\n"},
      {{"gone\r\x1b"},
       1,
       "gone\\x0D\\x1B.DAT: error: Cannot open gone\\x0D\\x1B.DAT for "
       "reading\n"},
      {{"--allow=extra-token", "warn"},
       1,
       "Unknown warning \"extra-token\" in --allow; the warnings are "
       "long-line, long-name, number-suffix, switch-number, outside-section, "
       "remark-as-name, extra-tokens, lone-cr, nul-byte, after-end-mark, "
       "control-byte, header-text, no-tables\n"},
      {{"--allow=long-name,\n\x1b[2J", "warn"},
       1,
       "Unknown warning \"\\x0A\\x1B[2J\" in --allow; the warnings are "
       "long-line, long-name, number-suffix, switch-number, outside-section, "
       "remark-as-name, extra-tokens, lone-cr, nul-byte, after-end-mark, "
       "control-byte, header-text, no-tables\n"},
      {{"--allow=", "warn"},
       1,
       "Unknown warning \"\" in --allow; the warnings are long-line, "
       "long-name, number-suffix, switch-number, outside-section, "
       "remark-as-name, extra-tokens, lone-cr, nul-byte, after-end-mark, "
       "control-byte, header-text, no-tables\n"},
      {{}, 1, kUsageText},
      {{"--allow=long-name"}, 1, kUsageText},
  };
  for (const auto& c : cases) {
    std::vector<const char*> args = {"--check"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome outcome = RunWith(&fs, args);
    SCOPED_TRACE(outcome.output);
    EXPECT_EQ(c.status, outcome.status);
    EXPECT_EQ(c.output, outcome.output);
    EXPECT_FALSE(fs.HasTable("switches.lmp"));
    EXPECT_FALSE(fs.HasTable("animated.lmp"));
  }
}

TEST(CheckTest, IsAnOptionOnlyAsTheFirstArgument) {
  MemoryFileSystem fs;
  fs.SetInput("./--check", "[FLATS]\n1 A B C\n");
  Outcome outcome = RunWith(&fs, {"./--check"});
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ("", outcome.output);
  EXPECT_TRUE(fs.HasTable("animated.lmp"));

  MemoryFileSystem other;
  outcome = RunWith(&other, {"defs", "--check"});
  EXPECT_EQ("Cannot open defs.DAT for reading\n", outcome.output);

  outcome = RunWith(&other, {"--help"});
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ(std::string(kUsageText) + kHelpOptionsText, outcome.output);
}

}  // namespace
}  // namespace brixnel
