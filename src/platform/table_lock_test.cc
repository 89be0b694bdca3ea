// The table locks of a run and of a reading on the real disk: what a
// reader's lock keeps out, and how long a run waits.
#include "platform/table_lock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "files/run_files.h"
#include "platform/disk_store.h"
#include "platform/os_file.h"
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

// Returns `path` opened as a run opens a table, holding its exclusive lock
// (a closed file if the lock is held elsewhere).
OsFile RunTable(const fs::path& path) {
  FileStamp stamp;
  OsFile file = OsFile::OpenRegularForWriting(path.string(), &stamp);
  EXPECT_TRUE(file.is_open());
  return file.TryLockExclusive() ? std::move(file) : OsFile();
}

// Returns true if a run could take the lock of the table file `path` now.
bool RunCouldLock(const fs::path& path) { return RunTable(path).is_open(); }

// Returns `path` opened for reading and holding its shared lock.
OsFile ReaderOf(const fs::path& path) {
  FileStamp stamp;
  OsFile file = OsFile::OpenRegularForReading(path.string(), &stamp).value();
  EXPECT_TRUE(file.LockShared(false));
  return file;
}

TEST_F(TableLockTest, ReadersShareTheTableFilesAndKeepRunsOut) {
  fs::create_directories(dir() / "a");
  fs::create_directories(dir() / "b");
  const fs::path switches = dir() / "a" / "switches.lmp";
  const fs::path animated = dir() / "b" / "animated.lmp";
  WriteFile(switches, "s");
  WriteFile(animated, "a");
  DiskStore store;
  {
    std::vector<FileStamp> stamps;
    size_t failed = 9;
    // The same file by two paths is no obstacle: shared locks allow it.
    auto locks =
        LockTablesForReading(&store,
                             {switches.string(), animated.string(),
                              (dir() / "a" / "." / "switches.lmp").string()},
                             &stamps, &failed);
    ASSERT_TRUE(locks.ok());
    ASSERT_NE(nullptr, locks.value());
    ASSERT_EQ(3u, stamps.size());
    FileStamp found;
    ASSERT_EQ(FileProblem::kNone, OsFile::Lookup(animated.string(), &found));
    EXPECT_TRUE(found.SameFile(stamps[1]));
    EXPECT_EQ(1u, stamps[1].size);
    EXPECT_FALSE(RunCouldLock(switches));
    EXPECT_FALSE(RunCouldLock(animated));
    // Readers share: a second reader takes the same files at once.
    std::vector<FileStamp> second;
    EXPECT_TRUE(
        LockTablesForReading(&store, {animated.string()}, &second, &failed)
            .ok());
  }
  EXPECT_TRUE(RunCouldLock(switches));
  EXPECT_TRUE(RunCouldLock(animated));

  // A table that cannot be opened is named by its index, with the reason.
  std::vector<FileStamp> stamps;
  size_t failed = 9;
  EXPECT_EQ(FileProblem::kNotFound,
            LockTablesForReading(
                &store, {switches.string(), (dir() / "none" / "t").string()},
                &stamps, &failed)
                .problem());
  EXPECT_EQ(1u, failed);
}

TEST_F(TableLockTest, AReaderWaitsForARunHoldingNoOtherTable) {
  // A run holds animated.lmp; the reader wants both. While it waits it must
  // hold nothing, or a run that holds animated.lmp and is about to start
  // switches.lmp would wait for a reader that waits for it.
  const fs::path switches = dir() / "switches.lmp";
  const fs::path animated = dir() / "animated.lmp";
  WriteFile(switches, "s");
  WriteFile(animated, "a");
  OsFile run = RunTable(animated);
  ASSERT_TRUE(run.is_open());
  std::atomic<bool> done{false};
  DiskStore store;
  std::unique_ptr<HeldLock> locks;
  std::thread reader([&] {
    std::vector<FileStamp> stamps;
    size_t failed = 0;
    locks = LockTablesForReading(&store, {switches.string(), animated.string()},
                                 &stamps, &failed)
                .value();
    done = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  EXPECT_FALSE(done);
  EXPECT_TRUE(RunCouldLock(switches));
  run.Close();
  reader.join();
  EXPECT_NE(nullptr, locks);
  EXPECT_FALSE(RunCouldLock(switches));
  EXPECT_FALSE(RunCouldLock(animated));
}

TEST_F(TableLockTest, ARunWaitsForReadersLongerThanForAnotherRun) {
  using std::chrono::milliseconds;
  const struct {
    const char* what;
    bool run_holds;       // the holder is a run (exclusive), not a reader
    int release_after;    // in ms; -1: held for good
    int readers, writer;  // the waits, in ms
    bool taken;
    int at_least, below;  // how long LockTableForWriting took, in ms
  } cases[] = {
      {"nobody holds it", false, 0, 2000, 50, true, 0, 1000},
      {"a reader, past the writer's moment", false, 300, 3000, 50, true, 250,
       2500},
      {"a reader held for good", false, -1, 300, 50, false, 300, 2500},
  // On Windows a run opens its table sharing no writes, so a second run
  // cannot even open a table that another run holds.
#ifndef _WIN32
      {"a run that ends at once", true, 30, 3000, 1000, true, 20, 2500},
      {"a run held for good", true, -1, 3000, 100, false, 100, 1500},
#endif
  };
  const fs::path table = dir() / "switches.lmp";
  WriteFile(table, "t");
  DiskStore store;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    FileStamp stamp;
    std::unique_ptr<StoreFile> file =
        store.OpenForWriting(table.string(), &stamp);
    ASSERT_NE(nullptr, file);
    OsFile holder;
    if (c.release_after != 0) {
      holder = c.run_holds ? RunTable(table) : ReaderOf(table);
      ASSERT_TRUE(holder.is_open());
    }
    std::thread release;
    if (c.release_after > 0) {
      release = std::thread([&holder, &c] {
        std::this_thread::sleep_for(milliseconds(c.release_after));
        holder.Close();
      });
    }
    const auto start = std::chrono::steady_clock::now();
    TableWaits waits;
    waits.readers = milliseconds(c.readers);
    waits.writer = milliseconds(c.writer);
    EXPECT_EQ(c.taken, LockTableForWriting(file.get(), waits));
    const auto took = std::chrono::duration_cast<milliseconds>(
                          std::chrono::steady_clock::now() - start)
                          .count();
    EXPECT_GE(took, c.at_least);
    EXPECT_LT(took, c.below);
    if (release.joinable()) release.join();
  }
}

}  // namespace
}  // namespace brixnel
