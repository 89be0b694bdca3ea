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
#include <unistd.h>
#endif

#include "platform/os_file.h"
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
  if (file.Open(path.string()) != FileProblem::kNone) return false;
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

TEST_F(OutputFileTest, KeepsHardLinksByWritingInPlace) {
  // Both names see the new text, the file stays the one it was, and no
  // temporary is left; an uncommitted text leaves both as they were.
  const fs::path one = dir() / "one.txt";
  const fs::path two = dir() / "two.txt";
  WriteFile(one, "an old text, longer than the new one");
  fs::create_hard_link(one, two);
  ASSERT_TRUE(Write(two, "new", false));
  EXPECT_EQ("an old text, longer than the new one", Contents(one));
  ASSERT_TRUE(Write(two, "new", true));
  EXPECT_EQ("new", Contents(one));
  EXPECT_EQ("new", Contents(two));
  EXPECT_TRUE(fs::equivalent(one, two));
  EXPECT_EQ("one.txt two.txt ", Listing(dir()));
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

TEST_F(OutputFileTest, NamesWhyItCannotBeMade) {
  const struct {
    std::string path;
    FileProblem problem;
  } cases[] = {
      {(dir() / "no" / "out.txt").string(), FileProblem::kNoDirectory},
      {(dir() / "file.txt" / "out.txt").string(), FileProblem::kNoDirectory},
      {dir().string(), FileProblem::kIsDirectory},
  };
  WriteFile(dir() / "file.txt", "");
  for (const auto& c : cases) {
    OutputFile file;
    EXPECT_EQ(c.problem, file.Open(c.path)) << c.path;
  }
  if (::geteuid() != 0) {  // root may write anywhere
    ASSERT_EQ(0, ::chmod(dir().c_str(), 0555));
    OutputFile file;
    EXPECT_EQ(FileProblem::kPermission,
              file.Open((dir() / "out.txt").string()));
    ASSERT_EQ(0, ::chmod(dir().c_str(), 0755));
  }
}

// In a directory that is sticky and writable by all, and owned by another
// user, the names of a third user are neither followed nor written, while
// those of the program's user and of the directory's owner are used as
// anywhere. Making such names takes root.
TEST_F(OutputFileTest, ShunsOtherUsersNamesInSharedDirectories) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to own files as others";
  const uid_t owner = 65534, stranger = 65533;
  const fs::path shared = dir() / "shared";
  fs::create_directory(shared);
  ASSERT_EQ(0, ::chown(shared.c_str(), owner, owner));
  ASSERT_EQ(0, ::chmod(shared.c_str(), 01777));
  const fs::path victim = dir() / "victim.txt";
  auto link_as = [&](const char* name, const fs::path& to, uid_t uid) {
    fs::create_symlink(to, shared / name);
    ASSERT_EQ(0, ::lchown((shared / name).c_str(), uid, uid));
  };
  auto file_as = [&](const char* name, uid_t uid) {
    WriteFile(shared / name, "theirs");
    ASSERT_EQ(0, ::chown((shared / name).c_str(), uid, uid));
  };
  link_as("stranger-link", victim, stranger);
  link_as("stranger-dangling", dir() / "made-by-stranger.txt", stranger);
  link_as("owner-link", victim, owner);
  link_as("own-dangling", dir() / "made-by-own.txt", 0);
  file_as("stranger-file", stranger);
  file_as("owner-file", owner);
  const struct {
    const char* name;
    bool used;
  } cases[] = {
      {"stranger-link", false}, {"stranger-dangling", false},
      {"stranger-file", false}, {"owner-link", true},
      {"own-dangling", true},   {"owner-file", true},
      {"new-file", true},
  };
  for (const auto& c : cases) {
    WriteFile(victim, "mine");
    const std::string path = (shared / c.name).string();
    OutputFile file;
    const FileProblem problem = file.Open(path);
    EXPECT_EQ(c.used ? FileProblem::kNone : FileProblem::kPermission, problem)
        << c.name;
    // The tables' own opening follows the same rule, and leaves a refused
    // name untouched.
    FileStamp stamp;
    EXPECT_EQ(c.used, OsFile::OpenRegularForWriting(path, &stamp).is_open())
        << c.name;
    if (!c.used) {
      EXPECT_EQ("mine", Contents(victim)) << c.name;
    }
  }
  EXPECT_EQ("theirs", Contents(shared / "stranger-file"));
  EXPECT_FALSE(fs::exists(dir() / "made-by-stranger.txt"));
  EXPECT_TRUE(fs::exists(dir() / "made-by-own.txt"));
}
#endif

}  // namespace
}  // namespace brixnel
