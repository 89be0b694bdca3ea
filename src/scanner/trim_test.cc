/*
 * Runs the three trims over one table of inputs, including empty and blank-only text, and compares
 * each result.
 */
#include "scanner/trim.h"

#include <gtest/gtest.h>

namespace brixnel {
namespace {

TEST(TrimTest, RemovesSpacesAndTabsOnly) {
  struct Case {
    const char* text;
    const char* left;
    const char* right;
    const char* both;
  } cases[] = {
      {"", "", "", ""},
      {" \t ", "", "", ""},
      {"\t a b \t", "a b \t", "\t a b", "a b"},
      {"\ra\r", "\ra\r", "\ra\r", "\ra\r"},
      {" \n ", "\n ", " \n", "\n"},
  };
  for (const Case& c : cases) {
    // The string_view operand makes these compare the characters, not the pointers.
    EXPECT_EQ(c.left, LeftTrim(c.text));
    EXPECT_EQ(c.right, RightTrim(c.text));
    EXPECT_EQ(c.both, Trim(c.text));
  }
}

}  // namespace
}  // namespace brixnel
