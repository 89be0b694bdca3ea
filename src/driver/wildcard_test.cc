#include "driver/wildcard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "program_fixture.h"

namespace brixnel {
namespace {

TEST(WildcardMatchTest, MatchesStarsAndQuestionMarks) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*", "defs.DAT", true},
      {"*.DAT", "defs.dat", true},
      {"*.DAT", "defs.DAT.bak", false},
      {"d?fs", "defs", true},
      {"d?fs", "dfs", false},
      {"*a*b*", "xaybz", true},
      {"*a*b", "xabyb", true},
      {"*a*b", "xaby", false},
      {"", "", true},
      {"**", "", true},
      {"a", "ab", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.match, WildcardMatch(c.pattern, c.name))
        << c.pattern << " " << c.name;
  }
}

TEST(ExpandFirstMatchTest, TakesTheFirstMatchInAscendingOrder) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() /
                 ("brixnel_wildcard_test_" + std::to_string(ProcessId()));
  fs::remove_all(dir);
  fs::create_directories(dir / "sub.d");
  for (const char* name : {"defs_c.DAT", "Defs_b.DAT", "defs_d.txt"}) {
    std::ofstream(dir / name) << "x";
  }
  std::ofstream(dir / "sub.d" / "x1.DAT") << "x";
  const std::string base = dir.string() + "/";
  EXPECT_EQ(base + "Defs_b.DAT", ExpandFirstMatch(base + "defs_*.DAT"));
  EXPECT_EQ(base + "Defs_b.DAT", ExpandFirstMatch(base + "defs_?.DAT"));
  EXPECT_EQ(base + "defs_c.DAT", ExpandFirstMatch(base + "defs_c*"));
  EXPECT_EQ(base + "sub.d/x1.DAT", ExpandFirstMatch(base + "sub.d/x?.DAT"));
  EXPECT_EQ(base + "none*", ExpandFirstMatch(base + "none*"));
  EXPECT_EQ(base + "s*/x1.DAT", ExpandFirstMatch(base + "s*/x1.DAT"));
  EXPECT_EQ("plain", ExpandFirstMatch("plain"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace brixnel
