#ifndef BRIXNEL_SCANNER_LINE_READER_H_
#define BRIXNEL_SCANNER_LINE_READER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "common/checksum.h"
#include "common/invariant.h"
#include "files/byte_stream.h"
#include "scanner/byte_words.h"

namespace brixnel {

// Reads a definition file as text, in pieces of at most 255 bytes, the same
// way on every platform:
//   - a CR LF pair reads as one LF; a CR not followed by LF is kept;
//   - a byte 0x1A ends the input as if the file ended there;
//   - a piece ends after its LF, or after 255 bytes, or at the end of input,
//     so a longer physical line is read as several pieces;
//   - a NUL byte ends the text of its piece, as it ends a C text: the bytes
//     after it up to the piece's end are consumed but not delivered;
//   - the UTF-8 byte-order mark EF BB BF as the first three bytes of the
//     source is an encoding signature, not text: it is skipped, and the
//     first piece starts after it. Anywhere else these are ordinary bytes.
// The source is read in large blocks into one buffer that lives as long as
// the reader, or, from a source that lends its own blocks, read where they
// are; pieces are views into them and no memory is allocated per piece.
// The reader also keeps a checksum of the raw bytes it has consumed, so that
// two readings of one file can be compared.
class LineReader {
 public:
  // The most bytes one piece holds, its LF included.
  static constexpr size_t kMaxPiece = 255;
  // Bytes from the start of a piece on that may be read, past its end too
  // (their content is then unspecified): word-at-a-time scans of a piece
  // need no bounds check on every word.
  static constexpr size_t kSlack = 128;
  // The size of the reads asked of a source by default.
  static constexpr size_t kBlockSize = 64 * 1024;
  // The byte that ends the input as if the file ended there.
  static constexpr char kEndMark = 0x1A;

  enum class Result { kPiece, kEnd, kError };

  // Whether the reader keeps the checksum of what it reads: a reading that
  // is not compared with another need not pay for it.
  enum class Checksumming { kOn, kOff };

  // Makes a reader over `source` (not owned), starting at its current
  // position; `block_size` is the size of the reads asked of the source,
  // made smaller for a source that expects to hold less (see BlockFor()).
  // A source that lends its blocks (source->AsLending()) is read through
  // Lend(), in the blocks it lends.
  explicit LineReader(ByteSource* source, size_t block_size = kBlockSize,
                      Checksumming checksumming = Checksumming::kOn);

  // Reads the next piece into *text, without its line end; returns kEnd at
  // the end of input and kError when the source fails. *text stays valid
  // until the next call; kSlack bytes from text->data() on may be read.
  BRIXNEL_ALWAYS_INLINE Result Next(std::string_view* text) {
    // Most pieces are lines in the middle of the buffer whose LF is marked
    // in lf_bits_ already: one bit operation finds it, and one comparison
    // tells that the piece is seen whole and holds no NUL.
    if (pos_ < quick_end_) {
      // The window from pos_ on is buffered: so are the chunks before it.
      BRIXNEL_ASSERT(end_ - pos_ >= static_cast<ptrdiff_t>(kWindow) &&
                     nul_ - pos_ >= static_cast<ptrdiff_t>(kWindow));
      const char* start = pos_;
      const char* lf;
      if (NextLineEnd(
              &ends_,
              [start](const char* chunk) { return chunk < start + kMaxPiece; },
              &lf)) {
        BRIXNEL_ASSERT(lf >= start && *lf == '\n');
        if (lf - start < static_cast<ptrdiff_t>(kMaxPiece)) {
          ends_.bits &= ends_.bits - 1;
          // CR LF reads as LF.
          const char* stop = lf > start && lf[-1] == '\r' ? lf - 1 : lf;
          pos_ = lf + 1;
          *text = std::string_view(start, static_cast<size_t>(stop - start));
          return Result::kPiece;
        }
      }
    }
    // The piece is read into a local of this function: had its caller's
    // variable been passed on to a function that is not inlined, it would
    // live in memory even on the quick path.
    std::string_view piece;
    const Result result = NextPiece(&piece);
    *text = piece;
    return result;
  }

  // Checksum (see common/checksum.h) of the raw bytes read from the source,
  // in order: the byte-order mark, CR bytes and the bytes after a NUL
  // included, up to the end of the input or up to, not including, its 0x1A
  // mark. Covers the whole input once Next() has returned kEnd; it does not
  // depend on how the source cuts its reads. Only with Checksumming::kOn.
  uint64_t checksum() const {
    BRIXNEL_ASSERT(checksumming_ == Checksumming::kOn);
    return summed_ahead_ ? lent_sum_ : checksum_.Value();
  }

  // Consumes the rest of the input without splitting it into pieces, only
  // to complete checksum(): returns kEnd once the input's end or its 0x1A
  // mark is reached, kError when the source fails. Nothing is delivered
  // afterwards: Next() returns kEnd.
  Result ConsumeRest();
  // True if kSlack bytes from `at` on may be read: `at` lies in a piece
  // just delivered, or at the end of the buffered bytes. For contracts.
  bool SlackReadable(const char* at) const { return at >= base_ && at <= end_; }

  // One past the raw bytes of the piece just read, its line end included
  // (a piece's raw bytes start at its text's first byte); valid after a
  // kPiece until the next call. A piece ended its physical line if the byte
  // before this is LF.
  const char* piece_end() const { return pos_; }

  // True if the source marked the byte at `at`, which lies in the piece
  // just delivered (LentBytes::marks): only a lender's bytes read in place,
  // in the block it lent last, can be marked.
  bool Marked(const char* at) const {
    const uintptr_t offset =
        reinterpret_cast<uintptr_t>(at) - reinterpret_cast<uintptr_t>(marked_);
    return offset < marked_size_ && (marks_[offset / 64] >> offset % 64 & 1);
  }

  // After Next() has returned kEnd: true if a 0x1A byte ended the input.
  bool ended_at_mark() const { return mark_tail_ != nullptr; }

  // After an end at a 0x1A byte: delivers in *bytes, block by block, the raw
  // bytes that follow the mark, which are no input; returns kEnd after the
  // last and kError when the source fails. Only for a reader that has
  // delivered its last piece: the blocks reuse its buffer.
  Result NextAfterMark(std::string_view* bytes);

 private:
  // Raw bytes one piece may need to be seen whole: 255 bytes, and the LF of
  // a CR LF pair whose CR is the 255th.
  static constexpr size_t kWindow = kMaxPiece + 1;
  // The block size for `source`: `block_size`, or less for a source that
  // expects to hold fewer bytes, so that the buffer of a small file stays
  // within a page or two; one byte over its size, so that the read that
  // takes the whole file is short and seen to end it.
  static size_t BlockFor(const ByteSource& source, size_t block_size);
  // Next() for the pieces that the quick way does not take.
  Result NextPiece(std::string_view* text);
  // Moves the unread bytes to the front and reads until kWindow bytes are
  // buffered or the input has ended; returns false on a read error.
  bool Fill();
  // Moves the unread bytes, fewer than kWindow, to the front of the
  // reader's own buffer; returns their end there.
  char* KeepUnread();
  // Fill() from a lending source: the unread bytes, fewer than kWindow, are
  // put before the next lent block, in its headroom, and the block is read
  // in place.
  bool FillLent();
  // Takes in the bytes of `block`, which have just arrived at the end of
  // the buffered ones: sums them, and ends the input at a 0x1A among them.
  // Returns the new end of the buffered bytes.
  char* TakeIn(const LentBytes& block);
  // Sums the bytes of `block` up to the first 0x1A among them, or takes the
  // sum its lender made; returns how many bytes that is (block.size if
  // there is no 0x1A).
  size_t SumUpToMark(const LentBytes& block);
  // Ends a fill: the bytes from pos_ up to `end` are buffered; gives the
  // slack its zeros and marks the line ends and the first NUL afresh.
  void Buffered(char* end);
  // Reads the next block of the source whole, into the reader's own
  // buffer or lent: for reading what is not split into pieces.
  FileResult<LentBytes> NextBlock();
  // Points nul_ at the first NUL byte at or after pos_, or at end_, and
  // sets quick_end_ to match.
  void FindNul();
  // Where the line ends are marked: the 64-byte chunk at `scan`, the LF
  // bytes of it that no piece has ended at yet (`bits`), and those of the
  // chunk after it (`next`), marked a chunk ahead.
  struct LineEnds {
    const char* scan;
    uint64_t bits;
    uint64_t next;
  };
  // The one way to the next line end, for the reader's state or a copy of
  // it: finds the first LF marked in *ends, moving on a chunk at a time
  // while none is marked and `may_move(start of the next chunk)` says yes;
  // returns false if none is marked where it stops, else true with the LF
  // in *lf. The bound is a predicate, evaluated only where the search moves
  // on, so that a caller's bounds cost nothing on the way of a line whose
  // LF is marked already. Chunks are marked only while scan + 64 < end_:
  // the predicate says no from end_ on where that is not known otherwise,
  // and the chunk marked ahead then ends in the slack. (A bool rather than a
  // null pointer: the count of zeros is opaque to the compiler, which could
  // not see that the pointer is never null and would test it again.)
  template <typename MayMove>
  BRIXNEL_ALWAYS_INLINE bool NextLineEnd(LineEnds* ends, MayMove may_move,
                                         const char** lf) const {
    while (ends->bits == 0 && may_move(ends->scan + 64)) {
      BRIXNEL_ASSERT(ends->scan + 64 < end_);
      ends->scan += 64;
      ends->bits = ends->next;
      ends->next = ChunkLineFeeds(ends->scan + 64);
    }
    if (ends->bits == 0) return false;
    *lf = ends->scan + CountTrailingZeros(ends->bits);
    BRIXNEL_ASSERT(*lf < end_ && **lf == '\n');
    return true;
  }
  // Returns bit i set where chunk[i] is an LF, for the 64 bytes at `chunk`
  // (chunk < end_ + 64); bytes at or past end_ give no bit, since Fill()
  // makes the kSlack >= 128 bytes after the buffered ones zeros.
  uint64_t ChunkLineFeeds(const char* chunk) const {
    BRIXNEL_ASSERT(chunk >= base_ && chunk < end_ + 64);
    return ByteMask32(chunk, '\n') | uint64_t{ByteMask32(chunk + 32, '\n')}
                                         << 32;
  }
  // Delivers the piece [start, start + size) up to any NUL in it, and moves
  // on to `next`.
  Result Deliver(const char* start, size_t size, const char* next,
                 std::string_view* text) {
    BRIXNEL_ASSERT(size <= kMaxPiece && start + size <= next && next <= end_);
    pos_ = next;
    if (nul_ >= start + size) {
      *text = std::string_view(start, size);
    } else {
      *text = std::string_view(start, static_cast<size_t>(nul_ - start));
      FindNul();
    }
    return Result::kPiece;
  }

  ByteSource* source_;
  LendingSource* lender_;  // source_ as a lender, or null
  // The reader's own buffer: capacity_ bytes and kSlack. With a lender only
  // the bytes of a fill that no lent block holds are kept there: fewer than
  // kWindow, after a short block, at the end or after a failed read.
  size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  const char* base_;  // the first byte of the buffered ones: the oldest
  const char* pos_;   // first unread byte
  const char* end_;   // one past the last buffered byte
  const char* nul_;   // first NUL byte at or after pos_, or end_
  // A piece that starts before quick_end_ is seen whole in the buffer and
  // holds no NUL: kWindow bytes from its start on are buffered, none a NUL.
  const char* quick_end_;
  // Line ends are found a 64-byte chunk at a time, ahead of the pieces, so
  // that finding where one piece ends is a bit operation that the next
  // piece need not wait for. ends_.bits marks the LF bytes of the chunk at
  // ends_.scan at or after pos_, and only those; the bytes from pos_ up to
  // ends_.scan hold no LF. The LF bytes of the chunk after it are marked a
  // chunk ahead: a piece that starts a chunk then finds its line end
  // without waiting for the compares of that chunk, which are no longer on
  // the chain from one piece to the next.
  LineEnds ends_;
  // The marks of the block lent last (LentBytes::marks) and the bytes they
  // mark: marked_size_ bytes from marked_, none if it came without.
  const uint64_t* marks_ = nullptr;
  const char* marked_ = nullptr;
  size_t marked_size_ = 0;
  bool exhausted_ = false;  // the source, or a 0x1A byte, has ended the input
  bool at_start_ = true;    // nothing has been delivered yet
  // The bytes after a 0x1A mark that were read with it: [mark_tail_,
  // mark_tail_end_); both null until a mark is found.
  const char* mark_tail_ = nullptr;
  const char* mark_tail_end_ = nullptr;
  std::string mark_head_;   // the first of those bytes, kept from the slack
  std::string mark_bytes_;  // mark_head_ once delivered
  Checksumming checksumming_;
  Checksum checksum_;  // of the bytes buffered so far, with kOn
  // The lender sums the bytes instead (LentBytes::summed): its sum so far.
  bool summed_ahead_ = false;
  uint64_t lent_sum_ = 0;
};

}  // namespace brixnel

#endif  // BRIXNEL_SCANNER_LINE_READER_H_
