#include "scanner/line_reader.h"

#include <algorithm>
#include <cstring>

namespace brixnel {

size_t LineReader::BlockFor(const ByteSource& source, size_t block_size) {
  const uint64_t expected = source.expected_size();
  if (expected >= block_size) return block_size;  // kUnknownSize included
  return static_cast<size_t>(expected) + 1;
}

LineReader::LineReader(ByteSource* source, size_t block_size,
                       Checksumming checksumming)
    : source_(source),
      lender_(source->AsLending()),
      capacity_(lender_ != nullptr
                    ? kWindow
                    : std::max(BlockFor(*source, block_size), kWindow) +
                          kWindow),
      buffer_(new char[capacity_ + kSlack]),
      base_(buffer_.get()),
      pos_(buffer_.get()),
      end_(buffer_.get()),
      nul_(buffer_.get()),
      quick_end_(buffer_.get()),
      ends_{buffer_.get(), 0, 0},
      checksumming_(checksumming) {}

void LineReader::FindNul() {
  // In a run of NUL bytes, piece after piece starts at one: seen without
  // a call. A run on 100 MB of NUL bytes took 0.91 of the time on ext4
  // (23.8 and 23.7 ms against 25.7 and 26.2, two copies of each build in
  // 21 alternating rounds); on tmpfs, where reading is slower, the same.
  const void* nul =
      pos_ < end_ && *pos_ == '\0'
          ? pos_
          : std::memchr(pos_, '\0', static_cast<size_t>(end_ - pos_));
  nul_ = nul != nullptr ? static_cast<const char*>(nul) : end_;
  // nul_ <= end_: the bytes up to nul_ are buffered and hold no NUL.
  quick_end_ = static_cast<size_t>(nul_ - base_) >= kWindow
                   ? nul_ - (kWindow - 1)
                   : base_;
}

size_t LineReader::SumUpToMark(const LentBytes& block) {
  size_t before = block.size;
  if (block.scanned) {
    BRIXNEL_ASSERT(block.stop_byte == kEndMark && block.stop <= block.size);
    before = block.stop;
  } else if (const void* mark = std::memchr(block.data, kEndMark, block.size)) {
    before = static_cast<size_t>(static_cast<const char*>(mark) - block.data);
  }
  if (checksumming_ == Checksumming::kOff) return before;
  if (block.summed) {
    summed_ahead_ = true;
    lent_sum_ = block.sum;
  } else {
    BRIXNEL_ASSERT(!summed_ahead_);  // a lender sums every block or none
    checksum_.Update(block.data, before);
  }
  return before;
}

char* LineReader::TakeIn(const LentBytes& block) {
  const size_t before = SumUpToMark(block);
  marks_ = block.marks;
  marked_ = block.data;
  marked_size_ = block.marks != nullptr ? before : 0;
  if (before == block.size) return block.data + block.size;
  // 0x1A is the end-of-text mark: nothing after it is input. The bytes
  // after it are no input, but a check looks at them. The slack after the
  // buffered bytes is cleared by Buffered(), so those within its reach are
  // kept aside.
  char* mark = block.data + before;
  mark_tail_ = mark + 1;
  mark_tail_end_ = block.data + block.size;
  const size_t head =
      std::min(static_cast<size_t>(mark_tail_end_ - mark_tail_), kSlack);
  mark_head_.assign(mark_tail_, head);
  mark_tail_ += head;
  exhausted_ = true;
  return mark;
}

void LineReader::Buffered(char* end) {
  BRIXNEL_ASSERT(base_ <= pos_ && pos_ <= end);
  end_ = end;
  // The bytes read past the buffered ones are given a value here, rather
  // than by zeroing the whole buffer up front: that would touch every page
  // of it, which costs a small run more than reading its file. Zeros are
  // no LF, so a chunk of line ends reaching past end_ marks none there.
  static_assert(kSlack >= 2 * 64,
                "a chunk from below end_, and the one after, end in the slack");
  std::memset(end, 0, kSlack);
  FindNul();
  // The bytes have moved: the line ends are marked afresh from pos_.
  ends_.scan = pos_;
  ends_.bits = pos_ < end_ ? ChunkLineFeeds(pos_) : 0;
  ends_.next = pos_ < end_ ? ChunkLineFeeds(pos_ + 64) : 0;
}

char* LineReader::KeepUnread() {
  char* own = buffer_.get();
  const size_t kept = static_cast<size_t>(end_ - pos_);
  BRIXNEL_ASSERT(pos_ >= base_ && kept < kWindow);  // called only then
  std::memmove(own, pos_, kept);
  return own + kept;
}

bool LineReader::Fill() {
  if (lender_ != nullptr) return FillLent();
  char* base = buffer_.get();
  char* end = KeepUnread();
  pos_ = base_ = base;
  bool ok = true;
  while (!exhausted_ && static_cast<size_t>(end - base) < kWindow) {
    const FileResult<size_t> read =
        source_->Read(end, capacity_ - static_cast<size_t>(end - base));
    if (!read.ok()) {
      ok = false;
      break;
    }
    if (read.value() == 0) {
      exhausted_ = true;
      break;
    }
    LentBytes block;
    block.data = end;
    block.size = read.value();
    end = TakeIn(block);
  }
  Buffered(end);
  return ok;
}

bool LineReader::FillLent() {
  static_assert(
      kWindow <= LentBytes::kHeadroom && kSlack <= LentBytes::kTailroom,
      "the kept bytes fit before a lent block, the slack after it");
  // The next Lend() takes back the block that holds the kept bytes: they
  // wait in the reader's own buffer meanwhile.
  char* own = buffer_.get();
  char* start = own;
  char* end = KeepUnread();
  bool ok = true;
  while (!exhausted_ && static_cast<size_t>(end - start) < kWindow) {
    const FileResult<LentBytes> lent = lender_->Lend();
    if (!lent.ok()) {
      ok = false;
      break;
    }
    const LentBytes block = lent.value();
    if (block.size == 0) {
      exhausted_ = true;
      break;
    }
    const size_t have = static_cast<size_t>(end - start);
    std::memcpy(block.data - have, start, have);
    start = block.data - have;
    end = TakeIn(block);
    const size_t buffered = static_cast<size_t>(end - start);
    if (!exhausted_ && buffered < kWindow) {
      // A short block: its bytes join the kept ones before the next.
      std::memcpy(own, start, buffered);
      start = own;
      end = own + buffered;
    }
  }
  pos_ = base_ = start;
  Buffered(end);
  return ok;
}

LineReader::Result LineReader::NextPiece(std::string_view* text) {
  if (at_start_) {
    // Fill() buffers a whole window, or all the input there is, so the mark
    // is seen whole however the source cuts its reads; the window is filled
    // again below, behind the mark.
    at_start_ = false;
    if (!Fill()) return Result::kError;
    static constexpr char kByteOrderMark[] = "\xEF\xBB\xBF";
    if (end_ - pos_ >= 3 && std::memcmp(pos_, kByteOrderMark, 3) == 0) {
      pos_ += 3;
    }
  }
  if (static_cast<size_t>(end_ - pos_) < kWindow && !exhausted_) {
    if (!Fill()) return Result::kError;
  }
  size_t avail = static_cast<size_t>(end_ - pos_);
  if (avail == 0) return Result::kEnd;

  const char* start = pos_;
  const char* reach = start + std::min(avail, kWindow);
  const char* lf = nullptr;
  if (NextLineEnd(
          &ends_, [reach](const char* chunk) { return chunk < reach; }, &lf) &&
      lf < reach) {
    BRIXNEL_ASSERT(lf >= start);
    size_t n = static_cast<size_t>(lf - start);  // bytes before the LF
    if (n > 0 && lf[-1] == '\r') {
      // CR LF reads as LF: n-1 bytes and the LF make n <= 255.
      ends_.bits &= ends_.bits - 1;
      return Deliver(start, n - 1, lf + 1, text);
    }
    if (n < kMaxPiece) {
      ends_.bits &= ends_.bits - 1;
      return Deliver(start, n, lf + 1, text);
    }
    // A bare LF as the 256th byte: it starts the next piece.
  }
  // No line end within reach: the piece is 255 bytes, or what is left. A CR
  // at its end is not followed by LF (there is none within the window), so
  // it stays.
  size_t n = std::min(avail, kMaxPiece);
  return Deliver(start, n, start + n, text);
}

FileResult<LentBytes> LineReader::NextBlock() {
  return ReadOrLend(source_, buffer_.get(), capacity_);
}

LineReader::Result LineReader::ConsumeRest() {
  // The buffered bytes are in the checksum already; the rest is read in
  // whole blocks and only summed.
  at_start_ = false;
  bool ok = true;
  while (!exhausted_) {
    const FileResult<LentBytes> block = NextBlock();
    if (!block.ok()) {
      ok = false;
      break;
    }
    if (block.value().size == 0 ||
        SumUpToMark(block.value()) < block.value().size) {
      exhausted_ = true;
    }
  }
  // Nothing is delivered afterwards, and nothing points into a block that
  // is no longer lent.
  char* base = buffer_.get();
  base_ = pos_ = end_ = nul_ = quick_end_ = base;
  ends_ = LineEnds{base, 0, 0};
  return ok ? Result::kEnd : Result::kError;
}

LineReader::Result LineReader::NextAfterMark(std::string_view* bytes) {
  if (!mark_head_.empty()) {
    mark_bytes_.swap(
        mark_head_);  // delivered once, kept valid until the next call
    mark_head_.clear();
    *bytes = mark_bytes_;
    return Result::kPiece;
  }
  if (mark_tail_ < mark_tail_end_) {
    *bytes = std::string_view(mark_tail_,
                              static_cast<size_t>(mark_tail_end_ - mark_tail_));
    mark_tail_ = mark_tail_end_;
    return Result::kPiece;
  }
  const FileResult<LentBytes> block = NextBlock();
  if (!block.ok()) return Result::kError;
  if (block.value().size == 0) return Result::kEnd;
  *bytes = std::string_view(block.value().data, block.value().size);
  return Result::kPiece;
}

}  // namespace brixnel
