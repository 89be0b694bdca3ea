/*
 * Tests the delimiter and blank predicates over all 256 byte values, and the tokenizer by draining
 * each text until an empty token comes back.
 */
#include "common/text_bytes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace brixnel {
namespace {

TEST(TextBytesTest, DelimitersAndBlanksAreTheirBytesOnly) {
  for (int b = 0; b < 256; ++b) {
    // Where char is signed, values from 128 up turn negative here.
    const char c = static_cast<char>(b);
    EXPECT_EQ(b == ' ' || b == '\t' || b == ',', IsDelimiter(c)) << b;
    EXPECT_EQ(b == ' ' || b == '\t', IsBlank(c)) << b;
  }
}

TEST(TextBytesTest, NextTokenSkipsRunsOfDelimiters) {
  struct Case {
    std::string text;
    std::vector<std::string> tokens;
  } cases[] = {
      {"", {}},
      {" ,\t", {}},
      {"1 A B", {"1", "A", "B"}},
      {",,1,\t A\r ,B\n", {"1", "A\r", "B\n"}},
      {"\xA0x;y", {"\xA0x;y"}},
  };
  for (const Case& c : cases) {
    const char* pos = c.text.data();
    const char* end = pos + c.text.size();
    std::vector<std::string> tokens;
    for (std::string_view t = NextToken(&pos, end); !t.empty();
         t = NextToken(&pos, end)) {
      tokens.emplace_back(t);
    }
    EXPECT_EQ(c.tokens, tokens) << c.text;
    // The position must reach the end even when the last call only skipped delimiters, as in "
    // ,\t".
    EXPECT_EQ(end, pos) << c.text;
  }
}

}  // namespace
}  // namespace brixnel
