#include "platform/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "common/checksum.h"

namespace brixnel {
namespace {

// A source of `bytes` that hands out at most `chunk` bytes per read and,
// with `fail_at`, fails once that many bytes have been read, as a disk with
// a bad sector does. It notes the thread of each read.
class ChunkSource : public ByteSource {
 public:
  ChunkSource(std::string bytes, size_t chunk, size_t fail_at = SIZE_MAX)
      : bytes_(std::move(bytes)), chunk_(chunk), fail_at_(fail_at) {}
  FileResult<size_t> Read(char* buffer, size_t capacity) override {
    threads->push_back(std::this_thread::get_id());
    std::this_thread::sleep_for(pause);
    if (at_ >= fail_at_) return FileProblem::kIo;
    size_t n = std::min({capacity, chunk_, bytes_.size() - at_,
                         fail_at_ - std::min(fail_at_, at_)});
    bytes_.copy(buffer, n, at_);
    at_ += n;
    return n;
  }
  uint64_t expected_size() const override { return bytes_.size(); }

  std::shared_ptr<std::vector<std::thread::id>> threads =
      std::make_shared<std::vector<std::thread::id>>();
  std::chrono::microseconds pause{0};  // before each read

 private:
  std::string bytes_;
  size_t chunk_;
  size_t fail_at_;
  size_t at_ = 0;
};

// Bytes that differ from block to block and within each, so that a block
// delivered twice, skipped or out of order shows.
std::string Pattern(size_t size) {
  std::string bytes(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    bytes[i] = static_cast<char>((i * 131 + i / 997) & 0xFF);
  }
  return bytes;
}

// Reads `source` to its end or failure in reads of `capacity` bytes;
// returns the bytes and, in *problem, how it ended (kNone: at the end).
std::string ReadAll(ByteSource* source, size_t capacity, FileProblem* problem) {
  std::string all;
  std::vector<char> buffer(capacity);
  for (;;) {
    FileResult<size_t> got = source->Read(buffer.data(), capacity);
    *problem = got.problem();
    if (!got.ok() || got.value() == 0) return all;
    all.append(buffer.data(), got.value());
  }
}

// Lends `source` to its end or failure; returns the bytes and, in
// *problem, how it ended. Writes every margin it may, so that a margin that
// overlaps bytes still to come, or another block, shows.
std::string LendAll(ByteSource* source, FileProblem* problem,
                    std::vector<LentBytes>* blocks = nullptr,
                    std::chrono::microseconds pause = {}) {
  LendingSource* lender = source->AsLending();
  EXPECT_NE(lender, nullptr);
  std::string all;
  for (;;) {
    FileResult<LentBytes> lent = lender->Lend();
    *problem = lent.problem();
    if (!lent.ok() || lent.value().size == 0) return all;
    const LentBytes block = lent.value();
    all.append(block.data, block.size);
    std::memset(block.data - LentBytes::kHeadroom, 'h', LentBytes::kHeadroom);
    std::memset(block.data + block.size, 't', LentBytes::kTailroom);
    if (blocks != nullptr) blocks->push_back(block);
    std::this_thread::sleep_for(pause);
  }
}

TEST(ReadAheadTest, DeliversTheSourceBytesInOrderFromAnotherThread) {
  const size_t size = 3 * ReadAhead::kBlockSize * ReadAhead::kBlocks + 12345;
  // Sources that fill each block and sources that fall short of it; reads
  // that take a block in many calls and reads that span several blocks.
  for (size_t chunk : {ReadAhead::kBlockSize, size_t{70000}, size_t{1}}) {
    for (size_t capacity : {size_t{65536 + 257}, size_t{1} << 20}) {
      SCOPED_TRACE(std::to_string(chunk) + " " + std::to_string(capacity));
      auto plain = std::make_unique<ChunkSource>(
          chunk == 1 ? Pattern(5000) : Pattern(size), chunk);
      auto threads = plain->threads;
      std::unique_ptr<ByteSource> ahead = ReadAhead::Wrap(std::move(plain));
      FileProblem problem = FileProblem::kIo;
      // The odd capacity lends the blocks instead of reading them.
      const bool lend = capacity != (size_t{1} << 20);
      const std::string bytes = lend ? LendAll(ahead.get(), &problem)
                                     : ReadAll(ahead.get(), capacity, &problem);
      EXPECT_EQ(problem, FileProblem::kNone);
      EXPECT_EQ(bytes, chunk == 1 ? Pattern(5000) : Pattern(size));
      EXPECT_EQ(ahead->expected_size(), bytes.size());
      // The end stays the end.
      if (lend) {
        FileResult<LentBytes> again = ahead->AsLending()->Lend();
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(again.value().size, 0u);
      } else {
        char byte;
        FileResult<size_t> again = ahead->Read(&byte, 1);
        ASSERT_TRUE(again.ok());
        EXPECT_EQ(again.value(), 0u);
      }
      ahead.reset();  // joins the thread before its reads are looked at
      for (std::thread::id id : *threads) {
        EXPECT_NE(id, std::this_thread::get_id());
      }
    }
  }
}

TEST(ReadAheadTest, AFailureComesAfterEveryByteReadBeforeIt) {
  for (size_t fail_at : {size_t{0}, size_t{100}, ReadAhead::kBlockSize,
                         2 * ReadAhead::kBlockSize + 5}) {
    SCOPED_TRACE(fail_at);
    std::unique_ptr<ByteSource> ahead = ReadAhead::Wrap(
        std::make_unique<ChunkSource>(Pattern(4 * ReadAhead::kBlockSize),
                                      ReadAhead::kBlockSize, fail_at));
    FileProblem problem = FileProblem::kNone;
    EXPECT_EQ(ReadAll(ahead.get(), 65536, &problem), Pattern(fail_at));
    EXPECT_EQ(problem, FileProblem::kIo);
    // The failure stays the failure.
    char byte;
    EXPECT_EQ(ahead->Read(&byte, 1).problem(), FileProblem::kIo);
    // And so when the blocks are lent.
    ahead = ReadAhead::Wrap(std::make_unique<ChunkSource>(
        Pattern(4 * ReadAhead::kBlockSize), ReadAhead::kBlockSize, fail_at));
    problem = FileProblem::kNone;
    EXPECT_EQ(LendAll(ahead.get(), &problem), Pattern(fail_at));
    EXPECT_EQ(problem, FileProblem::kIo);
    EXPECT_EQ(ahead->AsLending()->Lend().problem(), FileProblem::kIo);
  }
}

TEST(ReadAheadTest, ScansEachLentBlockForItsStopByteAndSumsUpToTheFirst) {
  // Stop bytes in the second block and the fourth, none in the others.
  std::string bytes = Pattern(12 * ReadAhead::kBlockSize);
  for (char& c : bytes) c = c == '#' ? '.' : c;
  const size_t first = ReadAhead::kBlockSize + 1000;
  bytes[first] = '#';
  bytes[first + 7] = '#';
  bytes[3 * ReadAhead::kBlockSize + 5] = '#';
  // Who scans a block depends on who waits for whom: with a slow source
  // the reader waits and scans the blocks itself, with a slow reader the
  // thread scans them all; the blocks come out the same.
  using std::chrono::microseconds;
  for (bool sum : {false, true}) {
    for (bool slow_source : {false, true}) {
      SCOPED_TRACE(std::to_string(sum) + std::to_string(slow_source));
      auto source = std::make_unique<ChunkSource>(bytes, ReadAhead::kBlockSize);
      source->pause = microseconds(slow_source ? 2000 : 0);
      std::unique_ptr<ByteSource> ahead =
          ReadAhead::Wrap(std::move(source), ReadAhead::Scan{'#', sum});
      FileProblem problem = FileProblem::kIo;
      std::vector<LentBytes> blocks;
      EXPECT_EQ(LendAll(ahead.get(), &problem, &blocks,
                        microseconds(slow_source ? 0 : 2000)),
                bytes);
      EXPECT_EQ(problem, FileProblem::kNone);
      ASSERT_EQ(blocks.size(), 12u);
      Checksum before_first;
      before_first.Update(bytes.data(), first);
      size_t offset = 0;
      for (const LentBytes& block : blocks) {
        EXPECT_TRUE(block.scanned);
        EXPECT_EQ(block.summed, sum);
        EXPECT_EQ(block.stop_byte, '#');
        EXPECT_EQ(
            block.stop,
            std::min(bytes.substr(offset, block.size).find('#'), block.size));
        offset += block.size;
        if (!sum) continue;
        Checksum so_far;
        so_far.Update(bytes.data(), std::min(offset, first));
        EXPECT_EQ(block.sum, so_far.Value()) << offset;
      }
      if (sum) {
        EXPECT_EQ(blocks.back().sum, before_first.Value());
      }
    }
  }
}

TEST(ReadAheadTest, AReaderThatStopsEarlyEndsTheThread) {
  // The thread may wait for a free block or be in a read: both end.
  std::unique_ptr<ByteSource> ahead =
      ReadAhead::Wrap(std::make_unique<ChunkSource>(
          Pattern(10 * ReadAhead::kBlockSize), ReadAhead::kBlockSize));
  char buffer[100];
  FileResult<size_t> got = ahead->Read(buffer, sizeof buffer);
  ASSERT_TRUE(got.ok());
  EXPECT_EQ(std::string(buffer, got.value()), Pattern(100));
  ahead.reset();
}

}  // namespace
}  // namespace brixnel
