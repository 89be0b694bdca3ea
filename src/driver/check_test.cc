/*
 * Runs the check over files held in memory, mostly comparing the printed findings with expected
 * text byte for byte. Tables of cases go through one helper, which checks each input in several
 * read sizes and holds the result against a conversion of the same input, so that the check and
 * the run cannot drift apart unnoticed. Tests of exit status, options, file names and failing
 * output call the whole program instead. There a clean check gives 0, warnings alone give 2, and
 * errors or bad arguments give 1. Expected text follows the order of reporting, which is not
 * always column order.
 */
#include "driver/check.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "check_agreement.h"
#include "driver/command_line.h"
#include "memory_file_system.h"
#include "memory_run.h"

namespace brixnel {
namespace {

using namespace std::string_literals;

// Runs `brixnel ARGS...` against `fs`, the findings collected.
Outcome RunWith(MemoryFileSystem* fs, std::vector<const char*> args) {
  // The program name takes index 0, as in main's argv, so the first of `args` lands at index 1,
  // where --check counts as an option. The insertion must come before data() is taken, since it
  // may move the array.
  args.insert(args.begin(), "brixnel");
  return RunProgram(static_cast<int>(args.size()), args.data(), fs);
}

// One input and everything the check prints for it. An empty `output` means that no finding may
// appear.
struct Case {
  const char* what;
  // A std::string, because some rows hold NUL bytes. Their literals carry the s suffix, without
  // which the text would end at the first NUL.
  std::string input;
  std::string output;  // every line prefixed with "defs.DAT:"
};

// Checks every case as defs.DAT, whole and in reads of 1 and 7 bytes, and
// against a run: its message must be among the errors.
void ExpectFindings(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string expected;
    // Each expected line must end in '\n': without one, find returns npos, `end` wraps to 0 and
    // the loop never finishes. An empty `output` skips the loop and leaves `expected` empty.
    for (size_t pos = 0; pos < c.output.size();) {
      size_t end = c.output.find('\n', pos) + 1;
      expected += "defs.DAT:" + c.output.substr(pos, end - pos);
      pos = end;
    }
    // With reads of 1 byte, every CR LF pair and every byte-order mark is split between reads, so
    // state that has to survive from one read to the next is put to the test.
    for (std::vector<size_t> sizes :
         {std::vector<size_t>{}, std::vector<size_t>{1}, {7, 300}}) {
      MemoryCheck check = CheckInMemory(c.input, sizes);
      EXPECT_EQ(expected, check.output);
      // The run gets the input with its default settings whatever `sizes` holds. CheckAgreement
      // returns an empty text when both sides agree, and comparing that text with "" puts any
      // disagreement into the failure output.
      MemoryRun run = ConvertInMemory(c.input, {});
      EXPECT_EQ("", CheckAgreement(c.input, run.outcome.message, check));
    }
  }
}

// Positions are the physical line and the 1-based byte column: in "1 LEVERSWITCH1 SWITCHLEVER2"
// the names start at bytes 3 and 16. Switch numbers keep their low 16 bits, so 70000 becomes 70000
// - 65536 = 4464, and 131072, twice 65536, becomes 0. The same numbers under [FLATS] draw no
// warning.
TEST(CheckTest, NamesEveryWarningWithItsPosition) {
  const std::string long_remark = "; " + std::string(253, 'x') + "; more";
  ExpectFindings({
      {"long-line", "[FLATS]\n" + long_remark + "\n8 A\n",
       "2:1: warning: line has 261 bytes and is read as 2 lines of at most "
       "255 bytes; line numbers in later messages are 1 higher [long-line]\n"
       "3:1: error: Bad syntax on line 4, missing third token\n"},
      {"long-name", "[SWITCHES]\n1 LEVERSWITCH1 SWITCHLEVER2\n",
       "2:3: warning: name \"LEVERSWITCH1\" has 12 bytes; only its first 9 "
       "are stored: \"LEVERSWIT\" [long-name]\n"
       "2:16: warning: name \"SWITCHLEVER2\" has 12 bytes; only its first 9 "
       "are stored: \"SWITCHLEV\" [long-name]\n"},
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
      {"nul-byte", "[FLATS]\n1 A B\0 junk\n"s,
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
      {"no-tables, at 1:1 after the other findings", "1 A B\n; remark\n",
       "1:1: warning: data line before the first section header is passed "
       "over [outside-section]\n"
       "1:1: warning: no section header ([SWITCHES], [FLATS] or [TEXTURES]), "
       "so a run writes no table [no-tables]\n"},
      {"no-tables, an empty file", "",
       "1:1: warning: no section header ([SWITCHES], [FLATS] or [TEXTURES]), "
       "so a run writes no table [no-tables]\n"},
      {"remark-in-name, typed against either name",
       "[FLATS]\n8 A B;x\n8 A;x B\n8 A B#x\n",
       "2:5: warning: name \"B;x\" holds ';': a remark needs a blank before it "
       "[remark-in-name]\n"
       "3:3: warning: name \"A;x\" holds ';': a remark needs a blank before it "
       "[remark-in-name]\n"
       "4:5: warning: name \"B#x\" holds '#': a remark needs a blank before it "
       "[remark-in-name]\n"},
      {"remark-in-name and remark-as-name: no long-name or full-name beside",
       "[FLATS]\n8 A B;longremark\n8 A ;thisisalongremark\n8 A ;12345678\n",
       "2:5: warning: name \"B;longremark\" holds ';': a remark needs a blank "
       "before it [remark-in-name]\n"
       "3:5: warning: name \";thisisal\" begins with ';': it is read as a "
       "name, not as a remark [remark-as-name]\n"
       "3:5: note: a remark after a data line must follow its second name\n"
       "4:5: warning: name \";12345678\" begins with ';': it is read as a "
       "name, not as a remark [remark-as-name]\n"
       "4:5: note: a remark after a data line must follow its second name\n"},
      {"switch-number-zero, in [SWITCHES] only",
       "[SWITCHES]\n0 A B\n65536 A B\n131072 A B\n65537 A B\n"
       "[FLATS]\n0 A B\n",
       "2:1: warning: switch number 0 is stored as 0: a reader that ends the "
       "table at number 0 stops there [switch-number-zero]\n"
       "3:1: warning: switch number 65536 is stored as 0, its low 16 bits: a "
       "reader that ends the table at number 0 stops there "
       "[switch-number-zero]\n"
       "4:1: warning: switch number 131072 is stored as 0, its low 16 bits: a "
       "reader that ends the table at number 0 stops there "
       "[switch-number-zero]\n"
       "5:1: warning: switch number 65537 is stored as 1, its low 16 bits "
       "[switch-number]\n"},
      {"same-names, compared as stored",
       "[SWITCHES]\n1 LEVER LEVER\n[TEXTURES]\n8 MAGMA01 MAGMA01\n"
       "8 MAGMA01 magma01\n8 LAVAFALL1X LAVAFALL1Y\n",
       "2:9: warning: the second name is the first, \"LEVER\": the switch "
       "looks the same in both states [same-names]\n"
       "4:11: warning: the second name is the first, \"MAGMA01\": the "
       "animation has one frame [same-names]\n"
       "6:3: warning: name \"LAVAFALL1X\" has 10 bytes; only its first 9 are "
       "stored: \"LAVAFALL1\" [long-name]\n"
       "6:14: warning: name \"LAVAFALL1Y\" has 10 bytes; only its first 9 are "
       "stored: \"LAVAFALL1\" [long-name]\n"
       "6:14: warning: the second name is the first, \"LAVAFALL1\": the "
       "animation has one frame [same-names]\n"},
      {"full-name", "[FLATS]\n8 ABCDEFGHI ABCDEFGH\n",
       "2:3: warning: name \"ABCDEFGHI\" fills its 9-byte field, with no zero "
       "byte after it [full-name]\n"},
      {"non-ascii, at the first such byte of the stored name",
       "[FLATS]\n8 A\xC3\x89 B\n8 ABCDEFGHI\xC3\x89 B\n",
       "2:4: warning: name \"A\xC3\x89\" holds the byte 0xC3, above 0x7F: a "
       "reader may not take it, and a UTF-8 letter takes two or more of the "
       "9 bytes [non-ascii]\n"
       "3:3: warning: name \"ABCDEFGHI\xC3\x89\" has 11 bytes; only its first "
       "9 are stored: \"ABCDEFGHI\" [long-name]\n"},
      {"cr-line-ends: one finding for a file without LF",
       "; remark\r[FLATS]\r8 A B\r8 C D\r",
       "1:9: warning: the lines end with CR alone (4 line ends) and never "
       "with LF, so the file is read as one line of 29 bytes; save it with "
       "LF or CR LF line ends [cr-line-ends]\n"},
      {"cr-line-ends, a file longer than a piece",
       "[FLATS]\r" + std::string(300, ';') + "\r",
       "1:8: warning: the lines end with CR alone (2 line ends) and never "
       "with LF, so the file is read as one line of 309 bytes; save it with "
       "LF or CR LF line ends [cr-line-ends]\n"},
      {"a single CR without LF stays a lone-cr, told at the end of line 1",
       "[FLATS]\r8 A B",
       "1:9: warning: text after the header's ']' is ignored: \"8 A B\" "
       "[header-text]\n"
       "1:8: warning: CR not followed by LF is kept as a byte of the line "
       "[lone-cr]\n"},
      {"lone CRs on line 1 of a file with LF", "8 A\rB\r C\n[FLATS]\n",
       "1:4: warning: CR not followed by LF is kept as a byte of the line "
       "[lone-cr]\n"
       "1:6: warning: CR not followed by LF is kept as a byte of the line "
       "[lone-cr]\n"
       "1:1: warning: data line before the first section header is passed "
       "over [outside-section]\n"},
  });
}

TEST(CheckTest, FindingsDoNotDependOnHowTheInputIsRead) {
  // The fuzz target's seeds, among them inputs where it once found the
  // findings changing with the reads: a long line's warning comes only once
  // the next line is read, and its allow remark must be read before that.
  int files = 0;
  for (const auto& entry :
       std::filesystem::directory_iterator(BRIXNEL_FUZZ_CORPUS)) {
    // Binary mode keeps CR LF pairs and the byte 0x1A as they stand in the file; text mode on
    // Windows would change the first and end the input at the second.
    std::ifstream in(entry.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string input = bytes.str();
    // The reading with default sizes is the reference, so a new corpus file needs no expected
    // text. This test proves only that the findings are equal, not that they are right.
    const std::string whole = CheckInMemory(input).output;
    for (std::vector<size_t> sizes :
         {std::vector<size_t>{1}, {7, 300}, {64, 3, 255}, {170, 69, 9}}) {
      // Each list here has at least one size, so sizes[0] may be read. The first sizes differ,
      // which is enough to tell from a failure which list it was.
      EXPECT_EQ(whole, CheckInMemory(input, sizes).output)
          << entry.path() << ", reads of " << sizes[0];
    }
    ++files;
  }
  // With an empty corpus directory the loop would compare nothing and the test would pass; this
  // lower bound makes that a failure.
  EXPECT_GE(files, 10);
}

TEST(CheckTest, AllowRemarksSilenceTheirLineOrTheNext) {
  // An unknown identifier is reported where it starts: in "8 A B ; brixnel:
  // allow=same-names,bogus" the list begins at column 24 and "bogus" at 35. An empty list counts
  // as one empty identifier and allows nothing, so the line after it keeps its warning. The text
  // must open the remark: "see brixnel: allow=..." has no effect.
  ExpectFindings({
      {"at the end of its line, and on a line of its own for the next data "
       "line, over blank lines and remarks",
       "[FLATS]\n8 A A ; brixnel: allow=same-names\n"
       "# brixnel:allow=extra-tokens,same-names\n\n; other\n8 B B C\n"
       "8 C C\n",
       "7:5: warning: the second name is the first, \"C\": the animation has "
       "one frame [same-names]\n"},
      {"a line's own findings before its names: lone-cr, nul-byte",
       "[FLATS]\n8 A\rB C ;brixnel: allow=lone-cr\n"
       "; brixnel: allow=nul-byte\n8 A B" +
           std::string(1, '\0') + "x\n",
       ""},
      {"the notes of a silenced warning go with it",
       "[FLATS]\n8 A B C D ; brixnel: allow=extra-tokens\n", ""},
      {"unknown identifiers, on a clean line too",
       "[FLATS]\n8 A B ; brixnel: allow=same-names,bogus\n"
       ";brixnel: allow=\n8 A A\n",
       "2:35: warning: \"bogus\" in this allow remark is no warning; brixnel "
       "--help lists them [unknown-allow]\n"
       "3:17: warning: \"\" in this allow remark is no warning; brixnel "
       "--help lists them [unknown-allow]\n"
       "4:5: warning: the second name is the first, \"A\": the animation has "
       "one frame [same-names]\n"},
      {"other remarks are no allow remarks",
       "[FLATS]\n8 A A ; allow=same-names\n8 B B ; see brixnel: "
       "allow=same-names\n",
       "2:5: warning: the second name is the first, \"A\": the animation has "
       "one frame [same-names]\n"
       "3:5: warning: the second name is the first, \"B\": the animation has "
       "one frame [same-names]\n"},
      {"errors stay", "[FLATS]\n; brixnel: allow=same-names\n8 A\n",
       "3:1: error: Bad syntax on line 3, missing third token\n"},
  });
}

// Each row expects no output, to guard against false alarms right beside the limits. A line of 5 +
// 249 = 254 bytes is still one piece, where 255 would be split. 65535 is the largest number that
// 16 bits hold, and 2147483647 the largest accepted at all. Names of 8 bytes leave one zero byte
// in their 9-byte field, so neither full-name nor long-name applies.
TEST(CheckTest, LeavesAloneWhatIsMeant) {
  ExpectFindings({
      {"remarks after the names and headers",
       "[SWITCHES] ; the switches\n1 A B ; remark\n[FLATS]#x\n1,A,B,#x\n", ""},
      {"blanks and end marks after the end mark",
       "[FLATS]\n1 A B\n\x1A\r\n \t\x1A\x1A\n", ""},
      {"eight-byte names and the largest numbers",
       "[SWITCHES]\n65535 ABCDEFGH ABCDEFGX\n[TEXTURES]\n2147483647 A B\n", ""},
      {"';' and '#' starting a name's second byte on is no remark-in-name in "
       "a remark",
       "[FLATS]\n8 A B ;x;y#z\n8 A B #;\n", ""},
      {"a line of 254 bytes", "[FLATS]\n1 A B" + std::string(249, ' ') + "\n",
       ""},
      {"CR LF line ends", "[FLATS]\r\n1 A B\r\n\r\n", ""},
      {"a byte-order mark", "\xEF\xBB\xBF[FLATS]\n1 A B\n", ""},
  });
}

// The text after "error: " must be what the run prints, while the position and the notes are the
// check's own. The column is that of the first token or bracket, so "\tx 1 2" is reported at 2:2
// and "  [LEVELS]" at 2:3. A misspelled header still selects the section it resembles: the 0 under
// [Swiches] is warned about, though [SWITCHES] was already used, and the 0 under [FLAT] is not.
TEST(CheckTest, NamesEveryErrorAsTheRunWordsIt) {
  // In the rows with UTF-8 bytes the literals are split after the last escape, because a hex
  // escape takes in every hex digit that follows: "\xA0A B" would read the A as part of the
  // number. The bytes are no delimiters, so "8\xC2\xA0A" is one token and its line has two tokens
  // in place of three. The note gives the column of the space itself, 2:2, not that of the line's
  // error. The last of the four, E2 80 8B, gets the error without a note.
  ExpectFindings({
      {"unclosed", "[FLATS\n",
       "1:1: error: Unclosed section delimiter in line 1, missing ]\n"},
      {"unknown section", "[FLATS]\n  [LEVELS]\n",
       "2:3: error: Bad or duplicate section header in line 2, use "
       "[SWITCHES], [FLATS], or [TEXTURES] once\n"
       "2:3: note: the data lines under it are not checked until the next "
       "accepted header\n"},
      {"blanks in the brackets", "[ FLATS ]\n",
       "1:1: error: Bad or duplicate section header in line 1, use "
       "[SWITCHES], [FLATS], or [TEXTURES] once\n"
       "1:1: note: blanks inside the brackets make a bad header; write "
       "[FLATS]\n"},
      {"misspelled headers: did you mean, and their lines checked as that "
       "section",
       "[SWITCHES]\n1 A B\n[FLAT]\n0 A B\n[Swiches]\n0 A B\n",
       "3:1: error: Bad or duplicate section header in line 3, use "
       "[SWITCHES], [FLATS], or [TEXTURES] once\n"
       "3:1: note: did you mean [FLATS]?\n"
       "5:1: error: Bad or duplicate section header in line 5, use "
       "[SWITCHES], [FLATS], or [TEXTURES] once\n"
       "5:1: note: did you mean [SWITCHES]?\n"
       "6:1: warning: switch number 0 is stored as 0: a reader that ends the "
       "table at number 0 stops there [switch-number-zero]\n"},
      {"no close match: its lines are passed over, even before any header",
       "[TEXTURE5 AND MORE]\n1 A B C\n1 A\n[FLATS]\n1 A A\n",
       "1:1: error: Bad or duplicate section header in line 1, use "
       "[SWITCHES], [FLATS], or [TEXTURES] once\n"
       "1:1: note: the data lines under it are not checked until the next "
       "accepted header\n"
       "5:5: warning: the second name is the first, \"A\": the animation has "
       "one frame [same-names]\n"},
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
      {"UTF-16: its error and note, nothing more",
       "\xFF\xFE[\0S\0\n\0x\0\r\0\n\0\x1A\0y\0"s,
       "1:1: error: Bad syntax, line 1 does not begin with a number\n"
       "1:1: note: the file is UTF-16 (it starts with FF FE); save it as "
       "UTF-8 or ANSI\n"},
      {"UTF-16, big-endian", "\xFE\xFF\0[\0S"s,
       "1:1: error: Bad syntax, line 1 does not begin with a number\n"
       "1:1: note: the file is UTF-16 (it starts with FE FF); save it as "
       "UTF-8 or ANSI\n"},
      {"UTF-8 spaces are no separators",
       "[FLATS]\n8\xC2\xA0"
       "A B\n8 A\xE2\x80\x8A"
       "B\n"
       "8 A\xE3\x80\x80"
       "B\n8 A\xE2\x80\x8B"
       "B\n",
       "2:1: error: Bad syntax on line 2, missing third token\n"
       "2:2: note: the line holds the UTF-8 no-break space C2 A0, which "
       "separates no tokens: only blanks, tabs and commas do\n"
       "3:1: error: Bad syntax on line 3, missing third token\n"
       "3:4: note: the line holds the UTF-8 space E2 80 8A, which separates "
       "no tokens: only blanks, tabs and commas do\n"
       "4:1: error: Bad syntax on line 4, missing third token\n"
       "4:4: note: the line holds the UTF-8 space E3 80 80, which separates "
       "no tokens: only blanks, tabs and commas do\n"
       "5:1: error: Bad syntax on line 5, missing third token\n"},
      {"a byte-order mark inside",
       "[FLATS]\n\xEF\xBB\xBF"
       "1 A B\n",
       "2:1: error: Bad syntax, line 2 does not begin with a number\n"
       "2:1: note: the line starts with a UTF-8 byte-order mark, which is "
       "skipped only at the very start of the file\n"},
  });
}

TEST(CheckTest, NamesAllErrorsOfBothReadingsAndGoesOn) {
  // Line 2 stops the first reading, line 5 would stop the second; the lines
  // under a bad header that names no section are not split.
  ExpectFindings({
      {"both readings",
       "[SWITCHES]\n1 A\n[FLATS]\nx\n8 B\n[BAD]\n8 C\n[SWITCHES]\n",
       "2:1: error: Bad syntax on line 2, missing third token\n"
       "4:1: error: Bad syntax, line 4 does not begin with a number\n"
       "5:1: error: Bad syntax on line 5, missing third token\n"
       "6:1: error: Bad or duplicate section header in line 6, use "
       "[SWITCHES], [FLATS], or [TEXTURES] once\n"
       "6:1: note: the data lines under it are not checked until the next "
       "accepted header\n"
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
  // Made of ';' throughout, so that wherever a line of these is cut, the next piece starts a
  // remark as well and adds no finding of its own.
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

// An error outweighs warnings wherever it stands: with "warn", the bad file and "clean" in that
// order the status is 1, not 2 and not that of the last file. --allow also covers files named
// before it, as the row with "warn" in front shows. If --allow holds an unknown identifier, its
// message is the whole output and no file's findings appear.
TEST(CheckTest, ChecksEveryFileAndEndsWithTheWorstStatus) {
  // Most names are stored with .DAT and given without it, so the rows also test that the extension
  // is added. "maps\\bad.txt" has an extension and is opened as given.
  MemoryFileSystem fs;
  fs.SetInput("clean.DAT", "[FLATS]\n1 A B\n");
  fs.SetInput("warn.DAT", "[FLATS]\n1 A B C\n");
  fs.SetInput("maps\\bad.txt", "[FLATS]\n1 A\n");
  fs.SetInput("two\nlines.DAT", "[FLATS]\n1 A\n");
  fs.SetInput("../defs.DAT", "[FLATS]\n1 A B\n");
  // One finding with its note, which is why the rows that allow extra-tokens expect neither line.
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
       "control-byte, header-text, no-tables, remark-in-name, "
       "switch-number-zero, same-names, full-name, non-ascii, cr-line-ends, "
       "unknown-allow\n"},
      {{"--allow=long-name,\n\x1b[2J", "warn"},
       1,
       "Unknown warning \"\\x0A\\x1B[2J\" in --allow; the warnings are "
       "long-line, long-name, number-suffix, switch-number, outside-section, "
       "remark-as-name, extra-tokens, lone-cr, nul-byte, after-end-mark, "
       "control-byte, header-text, no-tables, remark-in-name, "
       "switch-number-zero, same-names, full-name, non-ascii, cr-line-ends, "
       "unknown-allow\n"},
      {{"--allow=", "warn"},
       1,
       "Unknown warning \"\" in --allow; the warnings are long-line, "
       "long-name, number-suffix, switch-number, outside-section, "
       "remark-as-name, extra-tokens, lone-cr, nul-byte, after-end-mark, "
       "control-byte, header-text, no-tables, remark-in-name, "
       "switch-number-zero, same-names, full-name, non-ascii, cr-line-ends, "
       "unknown-allow\n"},
      {{"--allow", "long-name", "warn"},
       1,
       "--allow takes its warnings after '=': --allow=ID,...\n"},
      {{}, 1, kUsageText},
      {{"--allow=long-name"}, 1, kUsageText},
      // The dot of ".." keeps .DAT from being added; the note says so when
      // the file with .DAT exists, and only then.
      {{"../defs"},
       1,
       "../defs: error: Cannot open ../defs for reading\n"
       "../defs: note: ../defs.DAT exists; a dot in a directory name keeps "
       ".DAT from being added, so name the file in full\n"},
      {{"../other"}, 1, "../other: error: Cannot open ../other for reading\n"},
      {{"maps.old/defs"},
       1,
       "maps.old/defs: error: Cannot open maps.old/defs for reading\n"},
  };
  // The rows share one file system. That works because a check creates nothing, so no row can
  // change what a later one sees.
  for (const auto& c : cases) {
    // --check goes in front of each row's arguments, since it is an option in first place only. An
    // empty row is therefore --check without a file and gives the usage text.
    std::vector<const char*> args = {"--check"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Outcome outcome = RunWith(&fs, args);
    // Set before the comparisons, so that a wrong status is shown together with the text the
    // program printed.
    SCOPED_TRACE(outcome.output);
    EXPECT_EQ(c.status, outcome.status);
    EXPECT_EQ(c.output, outcome.output);
    // Neither table may exist even after a check without findings, where a run would have written
    // one. As `fs` is shared, a table made by one row would fail the later rows too.
    EXPECT_FALSE(fs.HasTable("switches.lmp"));
    EXPECT_FALSE(fs.HasTable("animated.lmp"));
  }
}

// A misspelled header is one mistake: at most its error and a note, however
// many lines stand under it.
TEST(CheckTest, GivesOneFindingForAHeaderOverManyLines) {
  for (const char* header : {"[SWICHES]", "[FLAT]", "[TEXTURE]", "[LEVELS]"}) {
    std::string input = std::string(header) + "\n";
    // "8 A B" is clean under any section: a number other than 0, then two short names that differ.
    // Whatever is reported thus comes from the header, not from the 500 lines.
    for (int i = 0; i < 500; ++i) input += "8 A B\n";
    MemoryCheck check = CheckInMemory(input);
    SCOPED_TRACE(check.output);
    EXPECT_EQ(1, check.status);
    // Counting '\n' counts findings, because each is printed as exactly one line. One finding for
    // each data line would give 500 and more.
    EXPECT_LE(std::count(check.output.begin(), check.output.end(), '\n'), 3);
    MemoryRun run = ConvertInMemory(input, {});
    // The run stops at the bad header, and its message must be among the errors of the check.
    EXPECT_EQ("", CheckAgreement(input, run.outcome.message, check));
  }
}

// Standard output that fails, and counts the writes asked of it.
class FailingSink : public ByteSink {
 public:
  // FindingPrinter compares the returned count with the length of its line. A line has at least
  // its '\n', so 0 is a short write every time and sets the printer's failure.
  size_t Write(const char*, size_t) override {
    ++writes;
    return 0;
  }
  bool Close() override { return false; }
  int writes = 0;
};

// Each of the 1000 lines in each file would give a warning and a note. The very first write fails,
// after which nothing more may be written, neither for the rest of "a" nor for "b", so one write
// is the total for both files.
TEST(CheckTest, StopsReadingOnceItsOutputHasFailed) {
  MemoryFileSystem fs;
  std::string input = "[FLATS]\n";
  for (int i = 0; i < 1000; ++i) input += "8 A B C\n";
  fs.SetInput("a.DAT", input);
  fs.SetInput("b.DAT", input);
  FailingSink out;
  const char* argv[] = {"brixnel", "--check", "a", "b"};
  // Called directly, because RunWith has no parameter for the sink that takes standard output.
  Outcome outcome = RunProgram(4, argv, &fs, &out);
  // The input holds warnings only, which would give 2; the failed output turns that into 1.
  EXPECT_EQ(1, outcome.status);
  EXPECT_EQ(1, out.writes);
}

TEST(CheckTest, IsAnOptionOnlyAsTheFirstArgument) {
  MemoryFileSystem fs;
  fs.SetInput("./--check", "[FLATS]\n1 A B C\n");
  // The argument is first but is not exactly "--check", so it names a file to convert. It contains
  // a dot, so no .DAT is added and the file is found under this very name.
  Outcome outcome = RunWith(&fs, {"./--check"});
  // The line has a token too many, for which a check would give 2 and print a warning. Status 0,
  // no output and a written table show that a run took place.
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ("", outcome.output);
  EXPECT_TRUE(fs.HasTable("animated.lmp"));

  MemoryFileSystem other;
  // In second place --check starts no check. The missing file is reported in the run's plain
  // wording, without the "defs.DAT: error: " that a finding would carry.
  outcome = RunWith(&other, {"defs", "--check"});
  EXPECT_EQ("Cannot open defs.DAT for reading\n", outcome.output);

  // Help needs no input: `other` holds no file, and the status is still 0.
  outcome = RunWith(&other, {"--help"});
  EXPECT_EQ(0, outcome.status);
  EXPECT_EQ(HelpText(), outcome.output);
}

}  // namespace
}  // namespace brixnel
