// Output files on the real disk: what FILE is stays what it was.
#include "platform/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "program_fixture.h"

namespace brixnel {
namespace {

using OutputFileTest = ProgramFixture;

std::string Contents(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The names in dir(), sorted.
std::string Listing(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  std::string list;
  for (const std::string& name : names) list += name + " ";
  return list;
}

bool Write(const fs::path& path, const std::string& text, bool commit) {
  OutputFile file;
  if (!file.Open(path.string())) return false;
  if (file.Write(text.data(), text.size()) != text.size()) return false;
  return !commit || file.Commit();
}

TEST_F(OutputFileTest, ExistsOnlyWhenCommittedAndLeavesNothingElse) {
  const fs::path out = dir() / "out.txt";
  ASSERT_TRUE(Write(out, "new text", false));
  EXPECT_EQ("", Listing(dir()));  // uncommitted: nothing, no temporary
  ASSERT_TRUE(Write(out, "new text", true));
  EXPECT_EQ("new text", Contents(out));
  ASSERT_TRUE(Write(out, "second", false));
  EXPECT_EQ("new text", Contents(out));
  ASSERT_TRUE(Write(out, "second", true));
  EXPECT_EQ("second", Contents(out));
  EXPECT_EQ("out.txt ", Listing(dir()));
}

#ifndef _WIN32
TEST_F(OutputFileTest, KeepsLinksAndPermissions) {
  const fs::path real = dir() / "real.txt";
  const fs::path link = dir() / "link.txt";
  WriteFile(real, "old");
  ASSERT_EQ(0, ::chmod(real.c_str(), 0600));
  fs::create_symlink("real.txt", link);
  ASSERT_TRUE(Write(link, "through the link", true));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ("through the link", Contents(real));
  struct stat st;
  ASSERT_EQ(0, ::stat(real.c_str(), &st));
  EXPECT_EQ(0600u, st.st_mode & 07777);
  EXPECT_EQ("link.txt real.txt ", Listing(dir()));

  // A dangling link creates its target; a device is written, not replaced.
  fs::create_symlink("made.txt", dir() / "dangling.txt");
  ASSERT_TRUE(Write(dir() / "dangling.txt", "made", true));
  EXPECT_TRUE(fs::is_symlink(dir() / "dangling.txt"));
  EXPECT_EQ("made", Contents(dir() / "made.txt"));
  fs::create_symlink("/dev/null", dir() / "null");
  ASSERT_TRUE(Write(dir() / "null", "gone", true));
  EXPECT_TRUE(fs::is_symlink(dir() / "null"));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}
#endif

}  // namespace
}  // namespace brixnel
