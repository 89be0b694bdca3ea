#include "common/error.h"

#include <gtest/gtest.h>

namespace brixnel {
namespace {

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

}  // namespace
}  // namespace brixnel
