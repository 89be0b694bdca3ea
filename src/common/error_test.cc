#include "common/error.h"

#include <gtest/gtest.h>

#include <string>

namespace brixnel {
namespace {

using namespace std::string_literals;

TEST(FormatMessageTest, FillsTheConversionOfEveryMessage) {
  struct Case {
    Error error;
    const char* text;
  } cases[] = {
      {Error::AtLine(MessageId::kUnclosedSection, 3),
       "Unclosed section delimiter in line 3, missing ]\n"},
      {Error::AtLine(MessageId::kBadSection, 12),
       "Bad or duplicate section header in line 12, use [SWITCHES], [FLATS], "
       "or [TEXTURES] once\n"},
      {Error::AtLine(MessageId::kNoNumber, 1),
       "Bad syntax, line 1 does not begin with a number\n"},
      {Error::AtLine(MessageId::kMissingSecond, 7),
       "Bad syntax on line 7, missing second token\n"},
      {Error::AtLine(MessageId::kMissingThird, 2147483648LL),
       "Bad syntax on line 2147483648, missing third token\n"},
      {Error::AtLine(MessageId::kNumberRange, 9),
       "Bad syntax on line 9, number out of range\n"},
      {Error::About(MessageId::kCannotRead, "maps\\defs.DAT"),
       "Cannot open maps\\defs.DAT for reading\n"},
      {Error::About(MessageId::kCannotRead, ""), "Cannot open  for reading\n"},
      {Error::About(MessageId::kCannotWrite, "switches.lmp"),
       "Cannot open switches.lmp for writing\n"},
      {Error::About(MessageId::kErrorReading, "a%d.DAT"),
       "Error reading a%d.DAT\n"},
      {Error::About(MessageId::kErrorWriting, "animated.lmp"),
       "Error writing animated.lmp\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, FormatMessage(c.error));
}

TEST(FormatMessageTest, WritesTheControlBytesOfANameAsHexAndNothingElse) {
  struct Case {
    std::string name;
    std::string shown;
  } cases[] = {
      {"no\nsuch\rfile\x1b[31m", "no\\x0Asuch\\x0Dfile\\x1B[31m"},
      {"\0a\x01\x1f"s, "\\x00a\\x01\\x1F"},
      {"\x7f\x20~", "\\x7F ~"},
      {"tab\there", "tab\\x09here"},
      {"maps\\x0A\\", "maps\\x0A\\"},  // a backslash stays as it is
      {"\x80\xff\xc3\xa9\xa0", "\x80\xff\xc3\xa9\xa0"},
      {"%s %d", "%s %d"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ("Cannot open " + c.shown + " for reading\n",
              FormatMessage(Error::About(MessageId::kCannotRead, c.name)));
    EXPECT_EQ("Cannot open " + c.shown + " for writing\n",
              FormatMessage(Error::About(MessageId::kCannotWrite, c.name)));
    EXPECT_EQ("Error reading " + c.shown + "\n",
              FormatMessage(Error::About(MessageId::kErrorReading, c.name)));
    EXPECT_EQ("Error writing " + c.shown + "\n",
              FormatMessage(Error::About(MessageId::kErrorWriting, c.name)));
    EXPECT_EQ(c.shown + "\n", FormatMessage(Error::Text(c.name)));
  }
}

}  // namespace
}  // namespace brixnel
