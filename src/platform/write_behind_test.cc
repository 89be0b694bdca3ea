#include "platform/write_behind.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace brixnel {
namespace {

// A sink that keeps each write it is given, and takes at most `limit` bytes
// in all, as a full disk does.
class RecordingSink : public ByteSink {
 public:
  explicit RecordingSink(size_t limit = static_cast<size_t>(-1))
      : limit_(limit) {}
  size_t Write(const char* data, size_t size) override {
    size_t taken = std::min(size, limit_ - std::min(limit_, bytes.size()));
    writes.emplace_back(data, size);
    bytes.append(data, taken);
    threads.push_back(std::this_thread::get_id());
    return taken;
  }
  bool Close() override { return true; }

  std::vector<std::string> writes;  // each as it was handed over
  std::string bytes;                // what was taken
  std::vector<std::thread::id> threads;

 private:
  size_t limit_;
};

TEST(WriteBehindTest, WritesEachBlockWholeAndInOrderOffTheCaller) {
  RecordingSink sink;
  std::vector<std::string> blocks;
  // Two blocks alternate, as a writer's do: each is refilled only after
  // Wait() said it was written. They outlive the writer.
  std::string a, b;
  {
    std::unique_ptr<WriteBehind> writer = WriteBehind::Create(&sink);
    ASSERT_NE(nullptr, writer);
    WriteBehind& behind = *writer;
    for (int i = 0; i < 50; ++i) {
      std::string& block = i % 2 == 0 ? a : b;
      block.assign(10 + static_cast<size_t>(i),
                   static_cast<char>('a' + i % 26));
      blocks.push_back(block);
      behind.Start(block.data(), block.size());
      EXPECT_TRUE(behind.in_flight());
      EXPECT_EQ(block.size(), behind.Wait());
      EXPECT_FALSE(behind.in_flight());
    }
    // A block still in flight when the writer goes is written first.
    a.assign("last");
    blocks.push_back(a);
    behind.Start(a.data(), a.size());
  }
  EXPECT_EQ(blocks, sink.writes);
  for (std::thread::id id : sink.threads) {
    EXPECT_NE(std::this_thread::get_id(), id);
  }
}

TEST(WriteBehindTest, ReportsHowMuchOfABlockTheSinkTook) {
  RecordingSink sink(1500);
  std::unique_ptr<WriteBehind> writer = WriteBehind::Create(&sink);
  ASSERT_NE(nullptr, writer);
  WriteBehind& behind = *writer;
  const std::string block(1000, 'x');
  behind.Start(block.data(), block.size());
  EXPECT_EQ(1000u, behind.Wait());
  behind.Start(block.data(), block.size());
  EXPECT_EQ(500u, behind.Wait());
  behind.Start(block.data(), block.size());
  EXPECT_EQ(0u, behind.Wait());
  EXPECT_EQ(std::string(1500, 'x'), sink.bytes);
}

}  // namespace
}  // namespace brixnel
