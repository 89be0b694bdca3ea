/*
 * The matcher is tested alone on pairs of pattern and name, then the expansion on top of it, first
 * over a MemoryStore and then over a real directory. Both stores are reached through RunFiles, so
 * the same expansion code runs against each.
 */
#include "driver/wildcard.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "files/memory_store.h"
#include "files/run_files.h"
#include "platform/disk_store.h"
#include "program_fixture.h"

namespace brixnel {
namespace {

TEST(WildcardMatchTest, MatchesStarsAndQuestionMarks) {
  // "*a*b" must accept "xabyb" by giving up its first match of b, and refuse "xaby", where no
  // later b ends the name. "**" matches an empty name because trailing stars may stand for
  // nothing.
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
  MemoryStore store;
  for (const char* name :
       {"d/defs_c.DAT", "d/Defs_b.DAT", "d/defs_d.txt", "d/sub.d/x1.DAT"}) {
    store.Put(name, "x");
  }
  store.Link("d/defs_a.lnk", "d/defs_c.DAT");
  RunFiles fs(&store);
  // For "d/defs_*" the folded order puts defs_a.lnk before Defs_b.DAT; by plain bytes the capital
  // D would come first.
  const struct {
    const char* word;
    const char* first;
  } cases[] = {
      {"d/defs_*.DAT", "d/Defs_b.DAT"},
      {"d/defs_?.DAT", "d/Defs_b.DAT"},
      {"d/defs_c*", "d/defs_c.DAT"},
      {"d/defs_*", "d/defs_a.lnk"},  // links are entries too
      {"d/sub.d/x?.DAT", "d/sub.d/x1.DAT"},
      {"d/none*", "d/none*"},          // no match: as typed
      {"d/s*/x1.DAT", "d/s*/x1.DAT"},  // no pattern in the directory part
      {"e/*", "e/*"},                  // no such directory
      {"plain", "plain"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.first, ExpandFirstMatch(c.word, &fs)) << c.word;
  }
  const std::vector<std::string> all = {"d/Defs_b.DAT", "d/defs_c.DAT"};
  EXPECT_EQ(all, ExpandAllMatches("d/*.DAT", &fs));
}

// The disk's listing, which the Windows console's patterns go through.
TEST(ExpandFirstMatchTest, ListsADirectoryOfTheDisk) {
  namespace fs = std::filesystem;
  // The process id keeps runs at the same time out of each other's directory.
  fs::path dir = fs::temp_directory_path() /
                 ("brixnel_wildcard_test_" + std::to_string(ProcessId()));
  fs::remove_all(dir);
  fs::create_directories(dir / "sub.d");
  for (const char* name : {"defs_c.DAT", "Defs_b.DAT", "defs_d.txt"}) {
    std::ofstream(dir / name) << "x";
  }
  DiskStore store;
  RunFiles files(&store);
  // Expansion returns the directory part unchanged, so each expected result starts with this same
  // string.
  const std::string base = dir.string() + "/";
  EXPECT_EQ(base + "Defs_b.DAT", ExpandFirstMatch(base + "defs_*.DAT", &files));
  EXPECT_EQ(base + "sub.d", ExpandFirstMatch(base + "s*", &files));
  EXPECT_EQ(base + "none*", ExpandFirstMatch(base + "none*", &files));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace brixnel
