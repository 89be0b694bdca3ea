// The run's file rules over the memory store: the same code that runs over
// the disk, so these hold on every platform.
#include "files/run_files.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "files/memory_store.h"

namespace brixnel {
namespace {

// Opens the table `name` of `files` and empties it, as a run's writer does;
// null if either fails.
std::unique_ptr<CuttableSink> CreateTable(RunFiles* files,
                                          const std::string& name) {
  FileSystem::OpenedTable table = files->OpenTable(name);
  if (table.sink == nullptr || !table.sink->Cut(0)) return nullptr;
  return std::move(table.sink);
}

const char kSwitches[] = "switches.lmp";
const char kAnimated[] = "animated.lmp";

// Reads everything `source` gives; returns why a read failed, or kNone.
FileProblem ReadAll(ByteSource* source, std::string* bytes) {
  char block[4];
  for (;;) {
    const FileResult<size_t> read = source->Read(block, sizeof block);
    if (!read.ok()) return read.problem();
    if (read.value() == 0) return FileProblem::kNone;
    bytes->append(block, read.value());
  }
}

TEST(RunFilesTest, ATableIsNeverAnInputNorTheOtherTable) {
  const struct {
    const char* link;
    const char* target;
    const char* refused;  // null: none
  } cases[] = {
      {"other", "defs.DAT", nullptr},      // no table's name: both made
      {kSwitches, "defs.DAT", kSwitches},  // the input by another name
      {kAnimated, kSwitches, kSwitches},   // the other table, not made yet
      {kSwitches, kAnimated, kSwitches},   // made by creating this one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.link) + " -> " + c.target);
    MemoryStore store;
    store.Put("defs.DAT", "input");
    store.Link(c.link, c.target);
    RunFiles files(&store);
    files.SetTableNames({kSwitches, kAnimated});
    ASSERT_TRUE(files.OpenInput("defs.DAT").ok());
    std::unique_ptr<ByteSink> first = CreateTable(&files, kSwitches);
    EXPECT_EQ(store.Bytes("defs.DAT"), "input");  // left untouched
    if (c.refused != nullptr) {
      EXPECT_EQ(first, nullptr);
      continue;
    }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Write("sw", 2), 2u);
    EXPECT_NE(CreateTable(&files, kAnimated), nullptr);
    EXPECT_EQ(store.Bytes(kSwitches), "sw");
  }
  // A table made and then linked to by the other's name.
  MemoryStore store;
  RunFiles files(&store);
  files.SetTableNames({kSwitches, kAnimated});
  std::unique_ptr<ByteSink> first = CreateTable(&files, kSwitches);
  ASSERT_NE(first, nullptr);
  store.Link(kAnimated, kSwitches);
  EXPECT_EQ(CreateTable(&files, kAnimated), nullptr);
}

TEST(RunFilesTest, ATableIsTruncatedOnlyOnceItIsLockedForTheRun) {
  MemoryStore store;
  store.Put(kSwitches, "old table");
  store.Put(kAnimated, "old animated");
  ASSERT_TRUE(store.Hold(kAnimated));  // another run writes it
  RunFiles files(&store, TableWaits{std::chrono::milliseconds(0),
                                    std::chrono::milliseconds(0)});
  files.SetTableNames({kSwitches, kAnimated});
  std::unique_ptr<ByteSink> table = CreateTable(&files, kSwitches);
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(store.Bytes(kSwitches), "");
  EXPECT_EQ(CreateTable(&files, kAnimated), nullptr);
  EXPECT_EQ(store.Bytes(kAnimated), "old animated");
  // The run keeps its table's lock after closing it, until it ends.
  EXPECT_TRUE(table->Close());
  FileStamp stamp;
  auto reader = store.OpenForReading(kSwitches, &stamp);
  ASSERT_TRUE(reader.ok());
  EXPECT_FALSE(reader.value()->LockShared(false));
}

TEST(RunFilesTest, EveryOpeningMustFindWhatTheFirstFound) {
  enum Change { kNone, kRewritten, kRenamedOver, kUnseen };
  const struct {
    Change change;
    FileProblem problem;  // of the second reading
    std::string bytes;
  } cases[] = {
      {kNone, FileProblem::kNone, "12345678"},
      {kRewritten, FileProblem::kChanged, ""},
      {kRenamedOver, FileProblem::kChanged, ""},
      // Only its bytes show this change: the input's checksum catches it.
      {kUnseen, FileProblem::kNone, "abcdefgh"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    MemoryStore store;
    store.Put("in", "12345678");
    RunFiles files(&store);
    std::string first;
    auto source = files.OpenInput("in");
    ASSERT_TRUE(source.ok());
    ASSERT_EQ(ReadAll(source.value().get(), &first), FileProblem::kNone);
    EXPECT_EQ(source.value()->expected_size(), 8u);
    if (c.change == kRewritten) store.Put("in", "1234");
    if (c.change == kRenamedOver) store.Replace("in", "12345678");
    if (c.change == kUnseen) store.Overwrite("in", "abcdefgh");
    auto again = files.OpenInput("in");
    ASSERT_TRUE(again.ok());
    std::string bytes;
    EXPECT_EQ(ReadAll(again.value().get(), &bytes), c.problem);
    if (c.problem == FileProblem::kNone) {
      EXPECT_EQ(bytes, c.bytes);
    }
  }
}

TEST(RunFilesTest, AReadingLocksTheTablesItThenReads) {
  MemoryStore store;
  store.Put(kSwitches, "s");
  store.Put(kAnimated, "a");
  RunFiles files(&store);
  size_t failed = 9;
  {
    auto locks = files.LockForReading({kSwitches, kAnimated}, &failed);
    ASSERT_TRUE(locks.ok());
    ASSERT_NE(locks.value(), nullptr);
    EXPECT_TRUE(store.SharedLockHeld(kSwitches));
    EXPECT_TRUE(store.SharedLockHeld(kAnimated));
    // A name that has come to lead elsewhere since the lock is a change.
    store.Replace(kAnimated, "a");
    std::string bytes;
    auto source = files.OpenInput(kAnimated);
    ASSERT_TRUE(source.ok());
    EXPECT_EQ(ReadAll(source.value().get(), &bytes), FileProblem::kChanged);
  }
  EXPECT_FALSE(store.SharedLockHeld(kSwitches));

  ASSERT_TRUE(store.Hold(kSwitches));  // a run writes it: nothing waits here
  EXPECT_EQ(files.LockForReading({kAnimated, kSwitches}, &failed).problem(),
            FileProblem::kIo);
  EXPECT_EQ(failed, 1u);
  EXPECT_FALSE(store.SharedLockHeld(kAnimated));  // let go of while waiting
  EXPECT_EQ(files.LockForReading({"none"}, &failed).problem(),
            FileProblem::kNotFound);
  EXPECT_EQ(failed, 0u);
}

TEST(RunFilesTest, AnOutputIsNoInputAndAppearsWhole) {
  MemoryStore store;
  store.Put(kSwitches, "table");
  store.Link("alias", kSwitches);
  store.Link("loop", "loop");
  RunFiles files(&store);
  ASSERT_TRUE(files.OpenInput(kSwitches).ok());
  EXPECT_EQ(files.CreateOutput("alias").problem(), FileProblem::kIsInput);
  // Whether it is an input is unknown.
  EXPECT_EQ(files.CreateOutput("loop").problem(), FileProblem::kLinkLoop);
  auto created = files.CreateOutput("text.DAT");
  ASSERT_TRUE(created.ok());
  ByteSink* out = created.value().get();
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(out->Write("text", 4), 4u);
  EXPECT_FALSE(store.Has("text.DAT"));
  EXPECT_TRUE(out->Close());
  EXPECT_EQ(store.Bytes("text.DAT"), "text");
}

TEST(RunFilesTest, KnowsStandardOutputByItsFile) {
  MemoryStore store;
  store.Put(kSwitches, "s");
  store.Put("log", "");
  store.Link("/dev/fd/1", "log");
  RunFiles files(&store);
  ASSERT_TRUE(files.OpenInput(kSwitches).ok());
  EXPECT_FALSE(files.IsStandardOutput(kSwitches));
  EXPECT_FALSE(files.NamesStandardOutput("/dev/fd/1"));  // none known yet
  store.SetStandardOutput("log");
  EXPECT_TRUE(files.NamesStandardOutput("/dev/fd/1"));
  EXPECT_FALSE(files.IsStandardOutput(kSwitches));
  store.SetStandardOutput(kSwitches);
  EXPECT_TRUE(files.IsStandardOutput(kSwitches));
  EXPECT_FALSE(files.IsStandardOutput("log"));  // no input of the run
}

}  // namespace
}  // namespace brixnel
