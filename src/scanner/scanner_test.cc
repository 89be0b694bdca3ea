#include "scanner/scanner.h"

#include <gtest/gtest.h>

#include <string>

#include "common/checksum.h"
#include "memory_file_system.h"
#include "test_util.h"

namespace brixnel {
namespace {

using namespace std::string_literals;

const char* KindName(SectionKind kind) {
  switch (kind) {
    case SectionKind::None:
      return "None";
    case SectionKind::Switches:
      return "Switches";
    case SectionKind::Flats:
      return "Flats";
    case SectionKind::Textures:
      return "Textures";
  }
  return "?";
}

// Scans `input` to its end and returns every result, one per line:
// "3 header Flats", "4 Flats: 8 A B", "end", or the error message.
// With `reported`, only the data lines of those sections are reported.
std::string Scan(const std::string& input,
                 const bool (*reported)[4] = nullptr) {
  MemoryFileSystem fs;
  fs.SetInput("in.DAT", input);
  auto source = fs.OpenInput("in.DAT").value();
  LineScanner scanner(source.get(), "in.DAT");
  if (reported != nullptr) scanner.ReportDataLinesOf(*reported);
  std::string results;
  for (;;) {
    switch (scanner.Next()) {
      case LineScanner::Result::kEnd:
        return results + "end";
      case LineScanner::Result::kHeader:
        results += std::to_string(scanner.line_number()) + " header " +
                   KindName(scanner.kind()) + "\n";
        break;
      case LineScanner::Result::kDataLine:
        results += std::to_string(scanner.line_number()) + " " +
                   KindName(scanner.kind()) + ": " +
                   std::string(scanner.text()) + "\n";
        break;
      case LineScanner::Result::kError:
        return results + FormatMessage(scanner.error());
    }
  }
}

std::string BadHeaderAt(int line) {
  return FormatMessage(Error::AtLine(MessageId::kBadSection, line));
}

// A pass over one table's sections passes over the other sections' data
// lines, those with leading blanks too, but not their errors, and counts
// their lines.
TEST(LineScannerTest, PassesOverDataLinesOfSectionsNotReported) {
  const bool flats_only[4] = {false, false, true, false};
  const std::string input =
      "1 before header\n[SWITCHES]\n1 A B\n \t2 C D\n[FLATS]\n3 E F\n"
      "[TEXTURES]\n4 G H\n[FLATS]\n  5 I J \n[SWITCHES]\n";
  EXPECT_EQ(Scan(input, &flats_only),
            "2 header Switches\n5 header Flats\n6 Flats: 3 E F\n"
            "7 header Textures\n9 header Flats\n10 Flats: 5 I J\n" +
                BadHeaderAt(11));
  EXPECT_EQ(Scan("[TEXTURES]\n1 A B\nx\n", &flats_only),
            "1 header Textures\n" +
                FormatMessage(Error::AtLine(MessageId::kNoNumber, 3)));
  EXPECT_EQ(Scan("[TEXTURES]\n1 A B\n[FLATS\n", &flats_only),
            "1 header Textures\n" +
                FormatMessage(Error::AtLine(MessageId::kUnclosedSection, 3)));
}

TEST(LineScannerTest, ClassifiesLines) {
  const std::string c254 = "#" + std::string(254, 'c');
  struct Case {
    std::string input;
    std::string results;
  } cases[] = {
      {"", "end"},
      {"# one\n; two\n\n   \n\t\t\n \r\n\r\r\n", "end"},
      {"  [flats]\n\t8 A B\n  # note\n", "1 header Flats\n2 Flats: 8 A B\nend"},
      {"[Textures] anything ] here\n1,a,b \t\n",
       "1 header Textures\n2 Textures: 1,a,b\nend"},
      {"[SWITCHES]\r\n1 A B\r\n[FLATS]\r\n2 C D\r\n",
       "1 header Switches\n2 Switches: 1 A B\n3 header Flats\n4 Flats: 2 C D\n"
       "end"},
      {"7 before header\n[FLATS]\n",
       "1 None: 7 before header\n2 header Flats\nend"},
      {"[FLATS]\n1 a b\n[textures]\n2 c d\n[Flats]\n3 e f\n",
       "1 header Flats\n2 Flats: 1 a b\n3 header Textures\n4 Textures: 2 c d\n"
       "5 header Flats\n6 Flats: 3 e f\nend"},
      // A CR that is not part of a line end stays in the line.
      {"[FLATS]\n1 A B\r", "1 header Flats\n2 Flats: 1 A B\r\nend"},
      {"\rabc\n", "end"},
      // A NUL byte ends the text of its line.
      {"1 A\0 B\n"s, "1 None: 1 A\nend"},
      {"\0abc\n"s, "end"},
      {"[FLATS\0]\n"s, "Unclosed section delimiter in line 1, missing ]"},
      // Pieces of over-long lines count as lines of their own.
      {c254 + "#\n[FLATS]\n", "3 header Flats\nend"},
      {c254 + "5 A B\n", "2 None: 5 A B\nend"},
      {c254 + "[FLATS]\n", "2 header Flats\nend"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.results, Scan(c.input)) << c.input;
}

TEST(LineScannerTest, ReportsHeaderAndFirstCharacterErrors) {
  const std::string no_number_2 =
      "Bad syntax, line 2 does not begin with a number";
  struct Case {
    std::string input;
    std::string results;
  } cases[] = {
      {"[FLATS\n", "Unclosed section delimiter in line 1, missing ]"},
      {"\n\n  [SWITCHES\n", "Unclosed section delimiter in line 3, missing ]"},
      {"[ FLATS]\n", BadHeaderAt(1)},
      {"[]\n", BadHeaderAt(1)},
      {"[LEVELS]\n", BadHeaderAt(1)},
      {"[SWITCHES]\n1 a b\n[switches]\n",
       "1 header Switches\n2 Switches: 1 a b\n" + BadHeaderAt(3)},
      {"x\n", "Bad syntax, line 1 does not begin with a number"},
      {"[FLATS]\n-1 a b\n", "1 header Flats\n" + no_number_2},
      {"[TEXTURES]\n+1 a b\n", "1 header Textures\n" + no_number_2},
      {"#" + std::string(254, 'c') + "remark\n", no_number_2},
      {std::string(300, '1') + "\nx\n",
       "1 None: " + std::string(255, '1') +
           "\n2 None: " + std::string(45, '1') +
           "\nBad syntax, line 3 does not begin with a number"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.results, Scan(c.input)) << c.input;
}

TEST(LineScannerTest, StartsEachPassAfresh) {
  MemoryFileSystem fs;
  fs.SetInput("in", "[SWITCHES]\n1 a b\n[FLATS]\n");
  for (int pass = 0; pass < 2; ++pass) {
    auto source = fs.OpenInput("in").value();
    LineScanner scanner(source.get(), "in");
    EXPECT_EQ(SectionKind::None, scanner.kind());
    EXPECT_EQ(LineScanner::Result::kHeader, scanner.Next());  // no duplicate
    EXPECT_EQ(1, scanner.line_number());
    while (scanner.Next() != LineScanner::Result::kEnd) {
    }
    EXPECT_EQ(SectionKind::Flats, scanner.kind());
    EXPECT_EQ(3, scanner.line_number());
  }
}

TEST(LineScannerTest, ReportsReadErrorsWithThePath) {
  MemoryFileSystem fs;
  fs.SetInput("in.DAT", std::string(1000, '\n'));
  fs.FailReadAfter(500);
  auto source = fs.OpenInput("in.DAT").value();
  LineScanner scanner(source.get(), "in.DAT");
  ASSERT_EQ(LineScanner::Result::kError, scanner.Next());
  EXPECT_EQ("Error reading in.DAT", FormatMessage(scanner.error()));
}

TEST(LineScannerTest, ChecksumsTheWholeInputOfThePass) {
  auto pass_checksum = [](const std::string& input) {
    MemoryFileSystem fs;
    fs.SetInput("in", input);
    fs.SetReadSizes({5});
    auto source = fs.OpenInput("in").value();
    LineScanner scanner(source.get(), "in");
    while (scanner.Next() != LineScanner::Result::kEnd) {
    }
    return scanner.input_checksum();
  };
  const std::string input = "[FLATS]\r\n8 A B\r\n9 C D\r\n";
  Checksum expected;
  expected.Update(input.data(), input.size());
  EXPECT_EQ(expected.Value(), pass_checksum(input));
  EXPECT_NE(pass_checksum(input),
            pass_checksum("[FLATS]\r\n9 C D\r\n8 A B\r\n"));
}

// Splits `text` as a data line at line 5: "number|first|second" with the
// names in hex, or the error message.
std::string Split(const std::string& text) {
  MemoryFileSystem fs;
  fs.SetInput("in", "\n\n\n\n" + text);
  auto source = fs.OpenInput("in").value();
  LineScanner scanner(source.get(), "in");
  EXPECT_EQ(LineScanner::Result::kDataLine, scanner.Next());
  DataLine data;
  Status status = scanner.SplitDataLine(&data);
  if (!status.ok()) return FormatMessage(status.error());
  return std::to_string(data.number) + "|" +
         ToHex(std::string(data.first.data(), data.first.size())) + "|" +
         ToHex(std::string(data.second.data(), data.second.size()));
}

TEST(SplitDataLineTest, SplitsNumberAndNames) {
  const std::string abc_def =
      "1|41 42 43 00 00 00 00 00 00|44 45 46 00 00 00 00 00 00";
  struct Case {
    std::string text;
    std::string result;
  } cases[] = {
      {"1,ABC,DEF", abc_def},
      {"1 , ABC , DEF", abc_def},
      {"1\t\tABC,,DEF  GHI ; remark", abc_def},
      {"0001x ABC DEF", abc_def},
      {"12x A B", "12|41 00 00 00 00 00 00 00 00|42 00 00 00 00 00 00 00 00"},
      {"2147483647 ABCDEFGHIJKL ABCDEFGHI",
       "2147483647|41 42 43 44 45 46 47 48 49|41 42 43 44 45 46 47 48 49"},
      {"0 ABCDEFGH B;x",
       "0|41 42 43 44 45 46 47 48 00|42 3B 78 00 00 00 00 00 00"},
      {"1 A B\r", "1|41 00 00 00 00 00 00 00 00|42 0D 00 00 00 00 00 00 00"},
      // Trailing blanks change no token, within 64 bytes or past them.
      {"1 ABC DEF \t ", abc_def},
      {"1 ABC DEF" + std::string(70, ' '), abc_def},
      // Leading blanks fill the 255 bytes of a piece, and the bytes after
      // its last digit are the next piece's digits.
      {std::string(253, ' ') + "12" + "3 A B",
       "Bad syntax on line 5, missing second token"},
      {std::string(254, ' ') + "1" + "23 A B",
       "Bad syntax on line 5, missing second token"},
      {"1", "Bad syntax on line 5, missing second token"},
      {"1,,, \t", "Bad syntax on line 5, missing second token"},
      {"1 A", "Bad syntax on line 5, missing third token"},
      {"2147483648 A B", "Bad syntax on line 5, number out of range"},
      {"99999999999999999999999", "Bad syntax on line 5, number out of range"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, Split(c.text)) << c.text;
}

// Lines are split a word at a time when shorter than 64 bytes and their
// number has at most 8 digits, otherwise byte by byte. Both ways must agree
// with the rules wherever the tokens fall: across word boundaries, around
// 32 and 64 bytes, with names of 7 to 10 bytes and numbers of 7 to 10
// digits, and with the line's last byte a delimiter or not.
TEST(SplitDataLineTest, SplitsTheSameWhereverTheTokensFall) {
  auto expected = [](int64_t number, const std::string& first,
                     const std::string& second) {
    if (number > INT32_MAX) return std::string("number out of range");
    auto field = [](const std::string& name) {
      std::string bytes = name.substr(0, 9);
      bytes.resize(9, '\0');
      return ToHex(bytes);
    };
    return std::to_string(number) + "|" + field(first) + "|" + field(second);
  };
  const std::string numbers[] = {"7",         "1234567",     "12345678",
                                 "123456789", "00000000012", "2147483648",
                                 "12345678x"};
  for (const std::string& number : numbers) {
    const int64_t value =
        std::stoll(number.substr(0, number.find_first_not_of("0123456789")));
    for (size_t gap = 1; gap <= 40; gap += 3) {
      for (size_t size = 7; size <= 10; ++size) {
        const std::string first(size, 'F'), second(size + 1, 'S');
        const std::string text = number + std::string(gap, ' ') + first +
                                 ",\t" + second + std::string(gap % 4, ',');
        std::string result = Split(text);
        if (value > INT32_MAX) {
          result = result.find("out of range") != std::string::npos
                       ? "number out of range"
                       : result;
        }
        EXPECT_EQ(expected(value, first, second), result)
            << text.size() << " bytes: " << text;
        // Cut after the second name: the third is missing.
        if (value <= INT32_MAX) {
          EXPECT_EQ("Bad syntax on line 5, missing third token",
                    Split(number + std::string(gap, ' ') + first +
                          std::string(gap % 3, '\t')));
        }
      }
    }
  }
}

}  // namespace
}  // namespace brixnel
