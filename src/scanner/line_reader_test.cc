#include "scanner/line_reader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/checksum.h"
#include "memory_file_system.h"
#include "reference_model.h"

namespace brixnel {
namespace {

using namespace std::string_literals;

// How the reader gets its bytes: read into its own buffer, or lent, with
// or without the lender's scan for 0x1A and its sum.
enum class Lending { kNone, kLent, kScanned };

// A lender over `source` (not owned), as a read-ahead lends: each Lend() is
// one read of at most `block` bytes, into a buffer of its own whose margins
// hold LF bytes, which the reader must never take for input. With
// kScanned, each block comes with the place of its first 0x1A and the sum
// of the source's bytes before its first 0x1A.
class Lender : public LendingSource {
 public:
  Lender(ByteSource* source, size_t block, Lending lending)
      : source_(source), block_(block), lending_(lending) {}
  FileResult<size_t> Read(char*, size_t) override {
    ADD_FAILURE() << "read from a lender";
    return FileProblem::kIo;
  }
  FileResult<LentBytes> Lend() override {
    // A new buffer each time: a reader that kept a view into the one lent
    // before reads freed memory, which the sanitizers report.
    const size_t total = LentBytes::kHeadroom + block_ + LentBytes::kTailroom;
    memory_ = std::make_unique<char[]>(total);
    std::memset(memory_.get(), '\n', total);
    LentBytes lent;
    lent.data = memory_.get() + LentBytes::kHeadroom;
    const FileResult<size_t> read = source_->Read(lent.data, block_);
    if (!read.ok()) return read.problem();
    lent.size = read.value();
    if (lending_ == Lending::kScanned) {
      lent.scanned = lent.summed = true;
      lent.stop_byte = LineReader::kEndMark;
      lent.stop = std::min(std::string_view(lent.data, lent.size).find('\x1A'),
                           lent.size);
      if (!stopped_) checksum_.Update(lent.data, lent.stop);
      stopped_ = stopped_ || lent.stop < lent.size;
      lent.sum = checksum_.Value();
    }
    return lent;
  }
  uint64_t expected_size() const override { return source_->expected_size(); }

 private:
  ByteSource* source_;
  size_t block_;
  Lending lending_;
  std::unique_ptr<char[]> memory_;
  Checksum checksum_;
  bool stopped_ = false;
};

// Reads all pieces of `input`, the source handing out reads of `sizes` in
// turn; "<error>" marks a read error. Stores the reader's checksum at the
// end in *checksum, if given. `block_size` is the reader's block, or with
// `lending` the lender's.
std::vector<std::string> ReadPieces(const std::string& input,
                                    std::vector<size_t> sizes = {},
                                    size_t block_size = 256 * 1024,
                                    uint64_t* checksum = nullptr,
                                    Lending lending = Lending::kNone) {
  MemoryFileSystem fs;
  fs.SetInput("in", input);
  fs.SetReadSizes(std::move(sizes));
  auto file = fs.OpenInput("in").value();
  Lender lender(file.get(), block_size, lending);
  ByteSource* source = file.get();
  if (lending != Lending::kNone) source = &lender;
  LineReader reader(source, block_size);
  std::vector<std::string> pieces;
  std::string_view text;
  for (;;) {
    LineReader::Result result = reader.Next(&text);
    if (result == LineReader::Result::kEnd) {
      if (checksum != nullptr) *checksum = reader.checksum();
      return pieces;
    }
    if (result == LineReader::Result::kError) {
      pieces.push_back("<error>");
      return pieces;
    }
    pieces.emplace_back(text);
  }
}

// The checksum the reader should report for `input`: of its raw bytes up to
// its first 0x1A.
uint64_t RawChecksum(const std::string& input) {
  Checksum checksum;
  checksum.Update(input.data(), std::min(input.find('\x1A'), input.size()));
  return checksum.Value();
}

const std::vector<std::vector<size_t>> kReadPatterns = {
    {}, {1}, {2, 3, 5}, {255}, {256}, {257}, {7, 250, 1}};

TEST(LineReaderTest, ReadsTextTheSameWayForEveryReadPattern) {
  const std::string x254(254, 'x'), x255(255, 'x'), x300(300, 'x');
  struct Case {
    std::string input;
    std::vector<std::string> pieces;
  } cases[] = {
      {"", {}},
      {"a\r\nb\n", {"a", "b"}},
      {"a\rb\r\r\n", {"a\rb\r"}},
      {"\r", {"\r"}},
      {"a\r", {"a\r"}},
      {"last line", {"last line"}},
      {"a\n\x1A"
       "b\n",
       {"a"}},
      {"a\r\x1A\n", {"a\r"}},
      {"\x1A", {}},
      {"\n\n", {"", ""}},
      {"a\0b\nc\0\0\r\n\0"s, {"a", "c", ""}},
      {x300 + "\n1\n", {x255, std::string(45, 'x'), "1"}},
      {x255 + "\n1\n", {x255, "", "1"}},
      {x254 + "\n", {x254}},
      {x254 + "\r\n", {x254}},
      {x255 + "\r\n", {x255, ""}},
      {x254 + "\ry\n", {x254 + "\r", "y"}},
      {std::string(600, 'y'),
       {std::string(255, 'y'), std::string(255, 'y'), std::string(90, 'y')}},
      // A UTF-8 byte-order mark at the very start is no text: the pieces are
      // counted from after it. Elsewhere, and when incomplete, it is bytes.
      {"\xEF\xBB\xBF[FLATS]\n", {"[FLATS]"}},
      {"\xEF\xBB\xBF", {}},
      {"\xEF\xBB\xBF" + x255 + "\n", {x255, ""}},
      {"\xEF\xBB\xBF\xEF\xBB\xBF\n", {"\xEF\xBB\xBF"}},
      {"a\n\xEF\xBB\xBF\n", {"a", "\xEF\xBB\xBF"}},
      {"\xEF\xBB\n", {"\xEF\xBB"}},
      {"\xEF\xBB\x1A\xBF\n", {"\xEF\xBB"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.pieces, ReferencePieces(c.input));
    for (const auto& sizes : kReadPatterns) {
      EXPECT_EQ(c.pieces, ReadPieces(c.input, sizes)) << c.input.size();
      EXPECT_EQ(c.pieces, ReadPieces(c.input, sizes, 1)) << c.input.size();
      // Lent blocks of one byte, of a few, of less than a window and more.
      for (Lending lending : {Lending::kLent, Lending::kScanned}) {
        for (size_t block :
             std::initializer_list<size_t>{1, 7, 255, 300, 70000}) {
          EXPECT_EQ(c.pieces,
                    ReadPieces(c.input, sizes, block, nullptr, lending))
              << c.input.size() << " bytes, lent in " << block;
        }
      }
    }
  }
}

TEST(LineReaderTest, MatchesTheRulesOnRandomInputAtAnyBufferBoundary) {
  std::mt19937 rng(20261222);
  const char alphabet[] = {'a', 'a', ' ', '\r', '\r', '\n', '\n', '\x1A', '\0'};
  for (int round = 0; round < 3000; ++round) {
    std::string input(rng() % 1500, 'a');
    // Mostly letters, so that long lines and their pieces occur too.
    for (char& c : input) {
      if (rng() % 4 == 0) c = alphabet[rng() % sizeof alphabet];
    }
    if (rng() % 2 == 0) {
      // Keep the 0x1A mark rare, so that most inputs are read to the end.
      for (char& c : input) {
        if (c == '\x1A') c = '\n';
      }
    }
    std::vector<size_t> sizes;
    for (int i = rng() % 4; i > 0; --i) sizes.push_back(1 + rng() % 300);
    uint64_t checksum = 0;
    const Lending lending = static_cast<Lending>(rng() % 3);
    EXPECT_EQ(ReferencePieces(input),
              ReadPieces(input, sizes, 1 + rng() % 600, &checksum, lending))
        << "round " << round;
    EXPECT_EQ(RawChecksum(input), checksum) << "round " << round;
  }
}

TEST(LineReaderTest, ChecksumsTheRawBytesHoweverTheyAreRead) {
  const std::string lines =
      "[SWITCHES]\r\n1 A B\r\n" + std::string(300, 'x') + "\n2\0 C D\r\r\n"s;
  const std::string cases[] = {
      "",
      lines,
      "\xEF\xBB\xBF" + lines,  // the byte-order mark counts
      lines + "\x1A",
      lines + "\x1A" + lines,  // nothing after the mark counts
      std::string(1000, '\n') + "\x1A",
  };
  for (const std::string& input : cases) {
    const uint64_t expected = RawChecksum(input);
    std::vector<std::vector<size_t>> patterns = kReadPatterns;
    for (size_t size = 1; size <= 70; ++size) patterns.push_back({size});
    for (const auto& sizes : patterns) {
      for (size_t block_size : {size_t{1}, size_t{300}, size_t{64 * 1024}}) {
        for (Lending lending :
             {Lending::kNone, Lending::kLent, Lending::kScanned}) {
          uint64_t checksum = 0;
          ReadPieces(input, sizes, block_size, &checksum, lending);
          EXPECT_EQ(expected, checksum)
              << input.size() << " bytes, block " << block_size << ", reads of "
              << (sizes.empty() ? 0 : sizes[0]) << ", lent "
              << static_cast<int>(lending);
        }
      }
    }
  }
}

TEST(LineReaderTest, ChecksumTellsApartReorderedAndChangedInputs) {
  auto checksum_of = [](const std::string& input) {
    uint64_t checksum = 0;
    ReadPieces(input, {7}, 64 * 1024, &checksum);
    return checksum;
  };
  const std::string a = "1 LEVERA1 LEVERA2\r\n", b = "2 PANELRD PANELGN\r\n";
  EXPECT_NE(checksum_of(a + b), checksum_of(b + a));
  // Inputs whose pieces are the same but whose bytes are not.
  EXPECT_NE(checksum_of("1 A B\r\n"), checksum_of("1 A B\n\n"));
  EXPECT_NE(checksum_of("1 A\0x\n"s), checksum_of("1 A\0y\n"s));
  EXPECT_NE(checksum_of("\xEF\xBB\xBF"
                        "1 A B\n"),
            checksum_of("1 A B\n"));
  // Bytes after the 0x1A mark are not input.
  EXPECT_EQ(checksum_of("1 A B\n\x1A"
                        "abc"),
            checksum_of("1 A B\n\x1A"
                        "xyz"));
}

TEST(LineReaderTest, ReportsAReadErrorAfterThePiecesBeforeIt) {
  std::string input;
  for (int i = 0; i < 100; ++i) input += "line\n";
  for (Lending lending : {Lending::kNone, Lending::kLent, Lending::kScanned}) {
    MemoryFileSystem fs;
    fs.SetInput("in", input);
    fs.FailReadAfter(300);
    auto file = fs.OpenInput("in").value();
    Lender lender(file.get(), 64, lending);
    LineReader reader(lending == Lending::kNone ? file.get() : &lender, 1);
    std::string_view text;
    int pieces = 0;
    LineReader::Result result;
    while ((result = reader.Next(&text)) == LineReader::Result::kPiece) {
      EXPECT_EQ("line", text);
      ++pieces;
    }
    EXPECT_EQ(LineReader::Result::kError, result);
    EXPECT_GT(pieces, 0);
    EXPECT_LE(pieces, 60);  // no piece beyond the bytes that were delivered
  }
}

TEST(LineReaderTest, ReadsTheRestAndWhatFollowsTheMarkHoweverItIsRead) {
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "1 A" + std::to_string(i) + " B\r\n";
  const std::string after = "\n" + std::string(500, 'z') + "\0tail"s;
  for (Lending lending : {Lending::kNone, Lending::kLent, Lending::kScanned}) {
    for (size_t block : {size_t{1}, size_t{100}, size_t{4096}}) {
      SCOPED_TRACE(std::to_string(static_cast<int>(lending)) + " " +
                   std::to_string(block));
      for (const std::string& input : {lines, lines + "\x1A" + after}) {
        // The rest, once two pieces have been read, is summed to the end.
        MemoryFileSystem fs;
        fs.SetInput("in", input);
        auto file = fs.OpenInput("in").value();
        Lender lender(file.get(), block, lending);
        LineReader reader(lending == Lending::kNone ? file.get() : &lender,
                          block);
        std::string_view text;
        ASSERT_EQ(LineReader::Result::kPiece, reader.Next(&text));
        ASSERT_EQ(LineReader::Result::kPiece, reader.Next(&text));
        EXPECT_EQ(LineReader::Result::kEnd, reader.ConsumeRest());
        EXPECT_EQ(RawChecksum(input), reader.checksum());
        EXPECT_EQ(LineReader::Result::kEnd, reader.Next(&text));
      }
      // Read to the mark, the bytes after it come whole and in order.
      MemoryFileSystem fs;
      fs.SetInput("in", lines + "\x1A" + after);
      auto file = fs.OpenInput("in").value();
      Lender lender(file.get(), block, lending);
      LineReader reader(lending == Lending::kNone ? file.get() : &lender,
                        block);
      std::string_view text;
      int pieces = 0;
      while (reader.Next(&text) == LineReader::Result::kPiece) ++pieces;
      EXPECT_EQ(200, pieces);
      EXPECT_TRUE(reader.ended_at_mark());
      std::string tail;
      std::string_view bytes;
      while (reader.NextAfterMark(&bytes) == LineReader::Result::kPiece) {
        tail.append(bytes);
      }
      EXPECT_EQ(after, tail);
    }
  }
}

// A source of `bytes` that claims to hold `claimed` bytes and keeps the
// capacity of the first read asked of it.
class ClaimingSource : public ByteSource {
 public:
  ClaimingSource(std::string bytes, uint64_t claimed)
      : bytes_(std::move(bytes)), claimed_(claimed) {}
  FileResult<size_t> Read(char* buffer, size_t capacity) override {
    if (first_capacity_ == 0) first_capacity_ = capacity;
    const size_t got = std::min(capacity, bytes_.size() - pos_);
    bytes_.copy(buffer, got, pos_);
    pos_ += got;
    return got;
  }
  uint64_t expected_size() const override { return claimed_; }
  size_t first_capacity() const { return first_capacity_; }

 private:
  std::string bytes_;
  uint64_t claimed_;
  size_t pos_ = 0;
  size_t first_capacity_ = 0;
};

TEST(LineReaderTest, ReadsTheWholeSourceWhateverSizeItClaims) {
  // The claimed size only fits the buffer to a small file; a source that
  // holds more or less than it claims (a file that changed, which its stamp
  // reports) is still read to its end.
  std::string input;
  for (int i = 0; i < 3000; ++i) input += "line " + std::to_string(i) + "\r\n";
  const std::vector<std::string> pieces = ReferencePieces(input);
  for (uint64_t claimed :
       {uint64_t{0}, uint64_t{1}, uint64_t{300}, uint64_t{input.size()},
        uint64_t{input.size() * 2}, ByteSource::kUnknownSize}) {
    ClaimingSource source(input, claimed);
    LineReader reader(&source, 4096);
    std::vector<std::string> got;
    std::string_view text;
    while (reader.Next(&text) == LineReader::Result::kPiece) {
      got.emplace_back(text);
    }
    EXPECT_EQ(pieces, got) << claimed;
  }
  // A file whose size is known and below the block size is asked for more
  // than it holds, in one read fitted to it, so that a file source sees
  // that one short read took it all; a larger one is read in whole blocks.
  const size_t block = 65536;
  for (uint64_t claimed : std::initializer_list<uint64_t>{
           0, 1, 4000, 65534, 65535, 65536, 1 << 20}) {
    ClaimingSource source(std::string(claimed, 'x'), claimed);
    LineReader reader(&source, block);
    std::string_view text;
    while (reader.Next(&text) == LineReader::Result::kPiece) {
    }
    const size_t asked = source.first_capacity();
    if (claimed < block) {
      EXPECT_GT(asked, claimed);
      EXPECT_LT(asked, claimed + 1024);
    } else {
      EXPECT_GE(asked, block);
    }
  }
}

}  // namespace
}  // namespace brixnel
