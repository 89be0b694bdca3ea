// Table locks on the real disk: what a reader's lock keeps out.
#include "platform/table_lock.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#include "program_fixture.h"

namespace brixnel {
namespace {

using TableLockTest = ProgramFixture;

TEST(DirectoryOfTest, IsThePartBeforeTheLastSeparator) {
  const struct {
    const char* path;
    const char* directory;
  } cases[] = {
      {"switches.lmp", "."},        {"old/switches.lmp", "old"},
      {"a/b/animated.lmp", "a/b"},  {"/switches.lmp", "/"},
#ifdef _WIN32
      {"old\\switches.lmp", "old"}, {"C:\\switches.lmp", "C:\\"},
      {"C:switches.lmp", "C:."},
#endif
  };
  for (const auto& c : cases) EXPECT_EQ(c.directory, DirectoryOf(c.path));
}

#ifndef _WIN32
// Returns true if a run could take the table lock of `dir` now.
bool RunCouldLock(const fs::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  EXPECT_GE(fd, 0);
  bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

TEST_F(TableLockTest, ReadersKeepRunsOutOfEveryDirectoryTheyRead) {
  fs::create_directories(dir() / "a");
  fs::create_directories(dir() / "b");
  {
    TableReadLocks locks;
    FileProblem problem = FileProblem::kIo;
    // The same directory by two paths is locked once.
    ASSERT_TRUE(locks.Acquire({(dir() / "b" / "switches.lmp").string(),
                               (dir() / "a" / "animated.lmp").string(),
                               (dir() / "a" / "." / "x").string()},
                              &problem));
    EXPECT_EQ(FileProblem::kNone, problem);
    EXPECT_FALSE(RunCouldLock(dir() / "a"));
    EXPECT_FALSE(RunCouldLock(dir() / "b"));
    EXPECT_TRUE(RunCouldLock(dir()));
    // Readers share: a second reader takes the same locks at once.
    TableReadLocks second;
    EXPECT_TRUE(second.Acquire({(dir() / "a" / "t").string()}, &problem));
  }
  EXPECT_TRUE(RunCouldLock(dir() / "a"));
  EXPECT_TRUE(RunCouldLock(dir() / "b"));

  TableReadLocks missing;
  FileProblem problem = FileProblem::kNone;
  EXPECT_FALSE(missing.Acquire({(dir() / "none" / "t").string()}, &problem));
  EXPECT_EQ(FileProblem::kNotFound, problem);
}
#endif

}  // namespace
}  // namespace brixnel
