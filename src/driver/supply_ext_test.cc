/*
 * Runs SupplyExt over a table of names, each copied first because the function edits its argument
 * in place.
 */
#include "driver/supply_ext.h"

#include <gtest/gtest.h>

namespace brixnel {
namespace {

TEST(SupplyExtTest, AppendsOnlyWhenTheNameHasNoExtension) {
  // In "../defs" no backslash follows the last dot, so it counts as an extension; in "..\defs" one
  // does.
  struct Case {
    const char* name;
    const char* result;
  } cases[] = {
      {"defs", "defs.DAT"},
      {"defs.txt", "defs.txt"},
      {"defs.", "defs."},
      {"", ""},
      {"maps.old\\defs", "maps.old\\defs.DAT"},
      {"..\\defs", "..\\defs.DAT"},
      {"maps\\defs.dat", "maps\\defs.dat"},
      {"maps/defs", "maps/defs.DAT"},
      {"../defs", "../defs"},
      {"maps.old/defs", "maps.old/defs"},
      {"\\", "\\.DAT"},
  };
  for (const Case& c : cases) {
    std::string name = c.name;
    SupplyExt(&name, ".DAT");
    EXPECT_EQ(c.result, name) << c.name;
  }
}

}  // namespace
}  // namespace brixnel
