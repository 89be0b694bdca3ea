#include "platform/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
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

// Reads of random length (1 .. capacity, often a whole block, sometimes a
// few bytes), random pauses, and a failure (`problem`) at read number
// `fail_read` if given. Reads only from the thread that first reads it.
class RandomSource : public ByteSource {
 public:
  RandomSource(std::string bytes, uint32_t seed, size_t fail_read,
               FileProblem problem, int pause_percent)
      : bytes_(std::move(bytes)),
        random_(seed),
        fail_read_(fail_read),
        problem_(problem),
        pause_percent_(pause_percent) {}
  FileResult<size_t> Read(char* buffer, size_t capacity) override {
    // Pauses draw from a generator of their own: the cuts and the failure
    // fall at the same bytes with or without them.
    if (pause_percent_ > 0 &&
        static_cast<int>(pauses_() % 100) < pause_percent_) {
      std::this_thread::sleep_for(std::chrono::microseconds(pauses_() % 300));
    }
    if (reads_++ == fail_read_) return problem_;
    size_t n = capacity;
    const int kind = Percent();
    if (kind < 20) {
      n = 1 + random_() % 16;
    } else if (kind < 50) {
      n = 1 + random_() % capacity;
    }
    n = std::min({n, capacity, bytes_.size() - at_});
    std::memcpy(buffer, bytes_.data() + at_, n);
    at_ += n;
    return n;
  }
  uint64_t expected_size() const override { return bytes_.size(); }

 private:
  int Percent() { return static_cast<int>(random_() % 100); }
  std::string bytes_;
  std::mt19937 random_;
  std::mt19937 pauses_{99};
  size_t fail_read_;
  FileProblem problem_;
  int pause_percent_;
  size_t at_ = 0;
  size_t reads_ = 0;
};

// Bytes with stop bytes (0x1A), NULs, CRs and LFs at random places, some
// of them right at or next to multiples of the read-ahead's block size.
std::string MakeBytes(std::mt19937* random, size_t size, int marks) {
  std::string bytes(size, 'a');
  for (size_t i = 0; i < size; ++i) {
    const uint32_t r = (*random)() % 64;
    bytes[i] = r == 0   ? '\n'
               : r == 1 ? '\r'
               : r == 2 ? '\0'
                        : static_cast<char>('a' + r % 26);
  }
  for (int m = 0; m < marks && size > 0; ++m) {
    size_t at = (*random)() % size;
    if ((*random)() % 2 == 0) {
      const size_t block = ReadAhead::kBlockSize;
      at = (at / block) * block + (*random)() % 3;
      if ((*random)() % 2 == 0 && at >= 3) at -= 3;
    }
    if (at < size) bytes[at] = '\x1A';
  }
  return bytes;
}

// Whoever scans each block, and whenever the reader or the source pauses,
// fails or stops, every lent block holds the source's next bytes with the
// place of its first 0x1A and the sum so far, and the end or the failure
// comes after the last of them, again at each later call.
// A mark function for the tests: marks the bytes that are even.
void MarkEvenBytes(const char* bytes, size_t size, uint64_t* marks) {
  std::memset(marks, 0, (size + 63) / 64 * sizeof *marks);
  for (size_t i = 0; i < size; ++i) {
    if (static_cast<unsigned char>(bytes[i]) % 2 == 0) {
      marks[i / 64] |= uint64_t{1} << (i % 64);
    }
  }
}

TEST(ReadAheadTest, LendsTheSourceBytesScannedWhateverTheTiming) {
  std::mt19937 random(12345);
  // Each case draws its file, its reads, its pauses and its reader; the
  // sanitizer builds run the same cases.
  for (int iteration = 0; iteration < 40; ++iteration) {
    const size_t size = random() % 4 == 0
                            ? random() % 5000
                            : random() % (14 * ReadAhead::kBlockSize);
    const std::string bytes =
        MakeBytes(&random, size, static_cast<int>(random() % 4));
    const bool fail = random() % 3 == 0;
    const size_t fail_read = fail ? random() % 40 : SIZE_MAX;
    const FileProblem problem =
        random() % 2 == 0 ? FileProblem::kIo : FileProblem::kChanged;
    const bool sum = random() % 2 == 0;
    // With marks, a thread of its own scans.
    const bool mark = random() % 2 == 0;
    const int source_pause = static_cast<int>(random() % 3) * 10;
    const int reader_pause = static_cast<int>(random() % 3) * 10;
    // The reader stops after this many blocks, then the source goes.
    const size_t stop_after = random() % 3 == 0 ? random() % 10 : SIZE_MAX;
    SCOPED_TRACE("iteration " + std::to_string(iteration) + " size " +
                 std::to_string(size) + " fail_read " +
                 std::to_string(fail_read) + " sum " + std::to_string(sum) +
                 " mark " + std::to_string(mark));
    std::unique_ptr<ByteSource> ahead = ReadAhead::Wrap(
        std::make_unique<RandomSource>(bytes, static_cast<uint32_t>(random()),
                                       fail_read, problem, source_pause),
        ReadAhead::Scan{'\x1A', sum, mark ? MarkEvenBytes : nullptr});
    LendingSource* lender = ahead->AsLending();
    ASSERT_NE(lender, nullptr);
    const size_t first_mark = std::min(bytes.find('\x1A'), bytes.size());
    size_t offset = 0;
    size_t lent_count = 0;
    bool ended = false;
    FileProblem ended_with = FileProblem::kNone;
    std::mt19937 reader_random(random());
    while (lent_count < stop_after) {
      const FileResult<LentBytes> lent = lender->Lend();
      if (!lent.ok()) {
        EXPECT_TRUE(fail) << "failed at " << offset;
        EXPECT_EQ(lent.problem(), problem);
        ended = true;
        ended_with = lent.problem();
        break;
      }
      const LentBytes block = lent.value();
      if (block.size == 0) {
        EXPECT_EQ(offset, bytes.size());
        ended = true;
        break;
      }
      ++lent_count;
      ASSERT_LE(block.size, ReadAhead::kBlockSize);
      ASSERT_LE(offset + block.size, bytes.size());
      const std::string_view expected(bytes.data() + offset, block.size);
      ASSERT_EQ(std::string_view(block.data, block.size), expected)
          << "at " << offset;
      EXPECT_TRUE(block.scanned);
      EXPECT_EQ(block.summed, sum);
      EXPECT_EQ(block.stop, std::min(expected.find('\x1A'), block.size))
          << "at " << offset;
      ASSERT_EQ(block.marks != nullptr, mark);
      for (size_t i = 0; mark && i < block.stop; ++i) {
        const bool even = static_cast<unsigned char>(block.data[i]) % 2 == 0;
        ASSERT_EQ(even, (block.marks[i / 64] >> (i % 64) & 1) != 0)
            << "at " << offset + i;
      }
      offset += block.size;
      if (sum) {
        Checksum so_far;
        so_far.Update(bytes.data(), std::min(offset, first_mark));
        EXPECT_EQ(block.sum, so_far.Value()) << "at " << offset;
      }
      // The borrower writes every margin it may.
      std::memset(block.data - LentBytes::kHeadroom, 0x1A,
                  LentBytes::kHeadroom);
      std::memset(block.data + block.size, 0x1A, LentBytes::kTailroom);
      if (reader_pause > 0 &&
          static_cast<int>(reader_random() % 100) < reader_pause) {
        std::this_thread::sleep_for(
            std::chrono::microseconds(reader_random() % 300));
      }
    }
    if (ended) {
      // The end or the failure stays.
      const FileResult<LentBytes> again = lender->Lend();
      EXPECT_EQ(again.problem(), ended_with);
      if (again.ok()) {
        EXPECT_EQ(again.value().size, 0u);
      }
    }
    ahead.reset();
  }
}

}  // namespace
}  // namespace brixnel
