/*
 * Exercises the in-memory file store one rule at a time, then runs both command line programs over
 * it. Every test builds its own store, so nothing carries over between tests. Files are set up and
 * inspected by name through the store, while reads, writes and locks go through the open files it
 * hands out. Most checks compare these two sides: when a change made on one becomes visible on the
 * other, and whether a name still leads to the same file.
 */
#include "files/memory_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/command_line.h"
#include "dump/command_line.h"
#include "memory_run.h"
#include "test_util.h"

namespace brixnel {
namespace {

// Uses EXPECT because a gtest ASSERT cannot return from a function that has a result; a failed
// lookup is reported with its path and the test goes on.
FileStamp StampOf(MemoryStore* store, const std::string& path) {
  FileStamp stamp;
  EXPECT_EQ(store->Lookup(path, &stamp), FileProblem::kNone) << path;
  return stamp;
}

std::string ReadAll(StoreFile* file) {
  std::string bytes;
  // Smaller than the contents read here, so the file's position must carry over between reads: the
  // nine bytes of "old bytes" need at least three reads, then one that returns zero.
  char block[3];
  for (;;) {
    const FileResult<size_t> read = file->Read(block, sizeof block);
    EXPECT_TRUE(read.ok());
    if (!read.ok() || read.value() == 0) return bytes;
    bytes.append(block, read.value());
  }
}

TEST(MemoryStoreTest, StampsFollowIdentityAndContent) {
  MemoryStore store;
  store.Put("a", "12345");
  const FileStamp first = StampOf(&store, "a");
  EXPECT_EQ(first.size, 5u);
  EXPECT_TRUE(first.regular);

  store.Put("a", "123456");  // the same file, new content
  FileStamp now = StampOf(&store, "a");
  EXPECT_TRUE(now.SameFile(first));
  // The size went from 5 to 6, so the stamps differ although the identity is the same.
  EXPECT_NE(now, first);

  EXPECT_TRUE(store.Overwrite("a", "abcdef"));  // size and time put back
  // Six bytes replaced six, so equal stamps do not prove equal contents.
  EXPECT_EQ(StampOf(&store, "a"), now);
  EXPECT_EQ(store.Bytes("a"), "abcdef");

  store.Replace("a", "x");  // a new file under the name
  EXPECT_FALSE(StampOf(&store, "a").SameFile(first));
  EXPECT_FALSE(store.Overwrite("missing", "x"));
}

TEST(MemoryStoreTest, AnOpenFileKeepsWhatWasReplaced) {
  MemoryStore store;
  store.Put("in", "old bytes");
  FileStamp stamp;
  auto file = store.OpenForReading("in", &stamp);
  ASSERT_TRUE(file.ok());
  store.Replace("in", "new");
  EXPECT_EQ(ReadAll(file.value().get()), "old bytes");
  EXPECT_EQ(store.Bytes("in"), "new");
}

TEST(MemoryStoreTest, LinksLeadToOneFile) {
  MemoryStore store;
  store.Link("b", "a");  // dangling until a is made
  EXPECT_EQ(store.Lookup("b", nullptr), FileProblem::kNotFound);
  FileStamp through_link;
  // Opening through the dangling link creates its target "a", not a file named "b"; the link
  // itself is not listed among the paths.
  auto file = store.OpenForWriting("b", &through_link);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->Write("xyz", 3), 3u);
  EXPECT_EQ(store.Bytes("a"), "xyz");
  EXPECT_TRUE(StampOf(&store, "a").SameFile(through_link));
  EXPECT_EQ(store.Paths(), std::vector<std::string>{"a"});

  store.Link("loop1", "loop2");
  store.Link("loop2", "loop1");
  FileStamp stamp;
  EXPECT_EQ(store.OpenForReading("loop1", &stamp).problem(),
            FileProblem::kLinkLoop);
  EXPECT_EQ(store.Lookup("loop2", nullptr), FileProblem::kLinkLoop);
  EXPECT_EQ(store.OpenForReading("none", &stamp).problem(),
            FileProblem::kNotFound);
}

TEST(MemoryStoreTest, WritesTruncatesAndExtends) {
  MemoryStore store;
  store.Put("t", "abcdef");
  FileStamp stamp;
  auto file = store.OpenForWriting("t", &stamp);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(store.Bytes("t"), "abcdef");  // opening keeps the bytes
  EXPECT_EQ(file->Write("XY", 2), 2u);
  EXPECT_EQ(store.Bytes("t"), "XYcdef");
  // Leaves "X" but does not move the position, which stays at 2 after the first write.
  EXPECT_TRUE(file->Truncate(1));
  EXPECT_EQ(file->Write("Z", 1), 1u);  // at its position: past the end
  // "Z" lands at offset 2 and the gap at offset 1 reads as a zero byte. The length is given
  // because a plain literal would end at that zero.
  EXPECT_EQ(store.Bytes("t"), std::string("X\0Z", 3));
  EXPECT_NE(StampOf(&store, "t"), stamp);
}

TEST(MemoryStoreTest, LocksBelongToAnOpeningAndItsDuplicates) {
  MemoryStore store;
  store.Put("t", "");
  FileStamp stamp;
  auto writer = store.OpenForWriting("t", &stamp);
  std::unique_ptr<StoreFile> reader = store.OpenForReading("t", &stamp).value();
  ASSERT_TRUE(writer && reader);

  ASSERT_TRUE(reader->LockShared(false));
  EXPECT_TRUE(store.SharedLockHeld("t"));
  EXPECT_FALSE(writer->TryLockExclusive());
  EXPECT_TRUE(writer->LockShared(false));  // shared locks allow each other
  writer->Unlock();
  reader->Unlock();
  EXPECT_FALSE(store.SharedLockHeld("t"));

  // Succeeds only because both openings have let go of their shared locks.
  ASSERT_TRUE(writer->TryLockExclusive());
  auto duplicate = writer->Duplicate();
  EXPECT_FALSE(reader->LockShared(true));  // nothing waits
  writer.reset();                          // the duplicate still holds it
  EXPECT_FALSE(reader->LockShared(false));
  // Closes the last handle of the locked opening, which frees the lock for the reader.
  EXPECT_TRUE(duplicate->Close());
  EXPECT_TRUE(reader->LockShared(false));
  // Drops the reader's shared lock, so that no lock of this test is left when the file is held
  // below.
  reader.reset();

  ASSERT_TRUE(store.Hold("t"));  // another process
  auto other = store.OpenForWriting("t", &stamp);
  EXPECT_FALSE(other->TryLockExclusive());
  EXPECT_FALSE(other->LockShared(false));
  EXPECT_FALSE(store.Hold("missing"));
}

TEST(MemoryStoreTest, AReplacementAppearsOnlyWhenClosed) {
  MemoryStore store;
  store.Put("out", "old");
  store.Link("alias", "out");
  FileStamp before = StampOf(&store, "out");
  {
    // Destroyed at the end of this block without Close, so its bytes must never reach "out".
    std::unique_ptr<ByteSink> abandoned =
        store.CreateReplacement("alias").value();
    ASSERT_NE(abandoned, nullptr);
    abandoned->Write("lost", 4);
  }
  EXPECT_EQ(store.Bytes("out"), "old");
  FileResult<std::unique_ptr<ByteSink>> created =
      store.CreateReplacement("alias");
  ASSERT_TRUE(created.ok());
  ByteSink* sink = created.value().get();
  sink->Write("new", 3);
  EXPECT_EQ(store.Bytes("out"), "old");
  EXPECT_TRUE(sink->Close());
  EXPECT_EQ(store.Bytes("alias"), "new");
  // The file behind the link was replaced; had the link itself been replaced, "out" would still
  // have its earlier identity.
  EXPECT_FALSE(StampOf(&store, "out").SameFile(before));
}

TEST(MemoryStoreTest, AViewIsTheFilesOwnBytesThroughLinks) {
  MemoryStore store;
  EXPECT_EQ(store.View("none"), nullptr);
  store.Put("t", std::string("a\0b", 3));
  store.Link("alias", "t");
  store.Link("dangling", "none");
  EXPECT_EQ(store.View("dangling"), nullptr);
  const std::string* view = store.View("alias");
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view, store.View("t"));  // the file's bytes, not a copy
  EXPECT_EQ(*view, std::string("a\0b", 3));
  // A write to an open file shows in the view.
  FileStamp stamp;
  auto file = store.OpenForWriting("t", &stamp);
  ASSERT_NE(file, nullptr);
  ASSERT_EQ(file->Write("XY", 2), 2u);
  // The view was taken before the write, which covers "a" and the zero byte and leaves "b".
  EXPECT_EQ(*view, "XYb");
}

TEST(MemoryStoreTest, StandardOutputIsAFileOnlyWhenNamed) {
  MemoryStore store;
  EXPECT_EQ(store.StampOfStandardOutput().problem(), FileProblem::kNotFound);
  store.Put("log", "");
  store.SetStandardOutput("log");
  const FileResult<FileStamp> stamp = store.StampOfStandardOutput();
  ASSERT_TRUE(stamp.ok());
  EXPECT_TRUE(stamp.value().SameFile(StampOf(&store, "log")));
}

// Both programs run over the store as they run over a disk: the tables a
// conversion leaves are the reference model's, and the dump of them gives
// the text back.
TEST(MemoryStoreTest, BothProgramsRunOverIt) {
  const std::string input = "[SWITCHES]\n1 ABC DEF\n[FLATS]\n8 GHI JKL\n";
  MemoryStore store;
  store.Put("defs.DAT", input);
  // The argument has no extension, yet the run must find "defs.DAT".
  const char* convert[] = {"brixnel", "defs"};
  Outcome outcome = RunProgram(2, convert, &store);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, "");
  const ReferenceOutcome expected = ReferenceConvert(input);
  ASSERT_TRUE(store.Has("switches.lmp") && store.Has("animated.lmp"));
  // Compared as hex so that a mismatch in binary tables is readable.
  EXPECT_EQ(ToHex(*store.Bytes("switches.lmp")), ToHex(expected.switches));
  EXPECT_EQ(ToHex(*store.Bytes("animated.lmp")), ToHex(expected.animated));
  // The exact list also shows that the run leaves no additional files behind.
  EXPECT_EQ(store.Paths(), (std::vector<std::string>{"animated.lmp", "defs.DAT",
                                                     "switches.lmp"}));

  const char* dump[] = {"brixdump", "-o", "back.DAT"};
  StringSink out;
  DumpOutcome dumped = RunDumpProgram(3, dump, &store, &out, "\n", nullptr);
  EXPECT_EQ(dumped.status, 0);
  EXPECT_EQ(dumped.error_output, "");
  // With -o the text goes to the named file, so nothing may reach the sink.
  EXPECT_EQ(out.text, "");
  ASSERT_TRUE(store.Has("back.DAT"));
  store.Put("again.DAT", *store.Bytes("back.DAT"));
  // Both tables are emptied first, so the comparisons below can pass only if the second conversion
  // writes them again from the dumped text.
  store.Replace("switches.lmp", "");
  store.Replace("animated.lmp", "");
  const char* again[] = {"brixnel", "again.DAT"};
  EXPECT_EQ(RunProgram(2, again, &store).status, 0);
  ASSERT_TRUE(store.Has("switches.lmp") && store.Has("animated.lmp"));
  EXPECT_EQ(ToHex(*store.Bytes("switches.lmp")), ToHex(expected.switches));
  EXPECT_EQ(ToHex(*store.Bytes("animated.lmp")), ToHex(expected.animated));
}

}  // namespace
}  // namespace brixnel
