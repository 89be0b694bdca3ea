/*
 * Checks messages from the outside: errors are built through the factories of Error, and the text
 * that FormatMessage returns is compared whole. One table goes through the templates, a second
 * puts awkward names into those that take text, and the last test asks errors about themselves
 * through their accessors.
 */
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
       "Unclosed section delimiter in line 3, missing ]"},
      {Error::AtLine(MessageId::kBadSection, 12),
       "Bad or duplicate section header in line 12, use [SWITCHES], [FLATS], "
       "or [TEXTURES] once"},
      {Error::AtLine(MessageId::kNoNumber, 1),
       "Bad syntax, line 1 does not begin with a number"},
      {Error::AtLine(MessageId::kMissingSecond, 7),
       "Bad syntax on line 7, missing second token"},
      {Error::AtLine(MessageId::kMissingThird, 2147483648LL),
       "Bad syntax on line 2147483648, missing third token"},
      {Error::AtLine(MessageId::kNumberRange, 9),
       "Bad syntax on line 9, number out of range"},
      {Error::About(MessageId::kCannotRead, "maps\\defs.DAT"),
       "Cannot open maps\\defs.DAT for reading"},
      {Error::About(MessageId::kCannotRead, ""), "Cannot open  for reading"},
      {Error::About(MessageId::kCannotWrite, "switches.lmp"),
       "Cannot open switches.lmp for writing"},
      {Error::About(MessageId::kErrorReading, "a%d.DAT"),
       "Error reading a%d.DAT"},
      {Error::About(MessageId::kErrorWriting, "animated.lmp"),
       "Error writing animated.lmp"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, FormatMessage(c.error));
}

TEST(FormatMessageTest, WritesTheControlBytesOfANameAsHexAndNothingElse) {
  // The names are std::string because one begins with a NUL, where a C string would already end;
  // the s suffix of that literal keeps its full length.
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
  // Each name passes through the five ids whose template has %s; with kText the escaped name is
  // the whole message.
  for (const Case& c : cases) {
    EXPECT_EQ("Cannot open " + c.shown + " for reading",
              FormatMessage(Error::About(MessageId::kCannotRead, c.name)));
    EXPECT_EQ("Cannot open " + c.shown + " for writing",
              FormatMessage(Error::About(MessageId::kCannotWrite, c.name)));
    EXPECT_EQ("Error reading " + c.shown,
              FormatMessage(Error::About(MessageId::kErrorReading, c.name)));
    EXPECT_EQ("Error writing " + c.shown,
              FormatMessage(Error::About(MessageId::kErrorWriting, c.name)));
    EXPECT_EQ(c.shown, FormatMessage(Error::Text(c.name)));
  }
}

TEST(ErrorTest, AnswersWhatItIsWithoutItsFields) {
  const Error reading = Error::About(MessageId::kErrorReading, "in\n");
  const Error line = Error::AtLine(MessageId::kMissingThird, 4);
  const Error text = Error::Text("bad\x01 record");
  EXPECT_TRUE(reading.IsReadFailure());
  EXPECT_FALSE(line.IsReadFailure());
  // A file that cannot be opened does not count as a read failure; only kErrorReading does.
  EXPECT_FALSE(Error::About(MessageId::kCannotRead, "in").IsReadFailure());
  EXPECT_TRUE(line.Is(MessageId::kMissingThird));
  EXPECT_FALSE(line.Is(MessageId::kMissingSecond));
  EXPECT_EQ(text.text(), "bad\x01 record");  // as given, not as printed
}

}  // namespace
}  // namespace brixnel
