// Files of the real disk, as the store opens them.
#include "platform/disk_store.h"

#include <gtest/gtest.h>

#include <string>

#include "program_fixture.h"

namespace brixnel {
namespace {

using DiskStoreTest = ProgramFixture;

// A table is emptied and then written in blocks as large as those written
// behind, whose write-back is started as each is written where the file
// system writes an emptied file back at its close (as the disk of the tests
// may): the file holds the bytes written, in order, and nothing of before.
TEST_F(DiskStoreTest, EmptiedFileHoldsExactlyItsLargeWrites) {
  const std::string path = (dir() / "switches.lmp").string();
  WriteFile(path, std::string(5 << 20, 'o'));
  std::string expected;
  for (size_t i = 0; i < (3 << 20) + 300 * 1024; ++i) {
    expected.push_back(static_cast<char>('a' + i % 23));
  }
  expected += "terminator";

  DiskStore store;
  FileStamp stamp;
  std::unique_ptr<StoreFile> file = store.OpenForWriting(path, &stamp);
  ASSERT_NE(nullptr, file);
  ASSERT_TRUE(file->Truncate(0));
  const size_t sizes[] = {1 << 20, 1 << 20, 1 << 20, 300 * 1024, 10};
  size_t at = 0;
  for (size_t size : sizes) {
    ASSERT_EQ(size, file->Write(expected.data() + at, size));
    at += size;
  }
  ASSERT_EQ(expected.size(), at);
  ASSERT_TRUE(file->Close());
  EXPECT_TRUE(ReadFile(path) == expected);
}

}  // namespace
}  // namespace brixnel
