#ifndef BRIXNEL_SCANNER_LINE_READER_H_
#define BRIXNEL_SCANNER_LINE_READER_H_

#include <cstddef>
#include <memory>
#include <string_view>

#include "common/checksum.h"
#include "platform/file_system.h"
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
// the reader; pieces are views into it and no memory is allocated per piece.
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

  enum class Result { kPiece, kEnd, kError };

  // Makes a reader over `source` (not owned), starting at its current
  // position; `block_size` is the size of the reads asked of the source.
  explicit LineReader(ByteSource* source, size_t block_size = 64 * 1024);

  // Reads the next piece into *text, without its line end; returns kEnd at
  // the end of input and kError when the source fails. *text stays valid
  // until the next call; kSlack bytes from text->data() on may be read.
  Result Next(std::string_view* text) {
    // Most pieces are short lines in the middle of the buffer: their line
    // end is found in a few words, with no bound to check but the window.
    if (static_cast<size_t>(end_ - pos_) >= kWindow) {
      const char* start = pos_;
      for (size_t at = 0; at < kShortLine; at += 8) {
        uint64_t hits = FirstZeroByte(LoadWord(start + at) ^ (kLowBits * '\n'));
        if (hits == 0) continue;
        const char* lf = start + at + CountTrailingZeros(hits) / 8;
        // CR LF reads as LF.
        const char* stop = lf > start && lf[-1] == '\r' ? lf - 1 : lf;
        return Deliver(start, static_cast<size_t>(stop - start), lf + 1, text);
      }
    }
    return NextPiece(text);
  }

  // Checksum (see common/checksum.h) of the raw bytes read from the source,
  // in order: the byte-order mark, CR bytes and the bytes after a NUL
  // included, up to the end of the input or up to, not including, its 0x1A
  // mark. Covers the whole input once Next() has returned kEnd; it does not
  // depend on how the source cuts its reads.
  uint64_t checksum() const { return checksum_.Value(); }

  // One past the raw bytes of the piece just read, its line end included
  // (a piece's raw bytes start at its text's first byte); valid after a
  // kPiece until the next call. A piece ended its physical line if the byte
  // before this is LF.
  const char* piece_end() const { return pos_; }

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
  // Lines shorter than this take the quick way in Next().
  static constexpr size_t kShortLine = 32;

  // Next() for the pieces that the quick way does not take.
  Result NextPiece(std::string_view* text);
  // Moves the unread bytes to the front and reads until kWindow bytes are
  // buffered or the input has ended; returns false on a read error.
  bool Fill();
  // Points nul_ at the first NUL byte at or after pos_, or at end_.
  void FindNul();
  // Delivers the piece [start, start + size) up to any NUL in it, and moves
  // on to `next`.
  Result Deliver(const char* start, size_t size, const char* next,
                 std::string_view* text) {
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
  size_t capacity_;
  std::unique_ptr<char[]> buffer_;
  const char* pos_;         // first unread byte
  const char* end_;         // one past the last buffered byte
  const char* nul_;         // first NUL byte at or after pos_, or end_
  bool exhausted_ = false;  // the source, or a 0x1A byte, has ended the input
  bool at_start_ = true;    // nothing has been delivered yet
  // The bytes after a 0x1A mark that were read with it: [mark_tail_,
  // mark_tail_end_); both null until a mark is found.
  const char* mark_tail_ = nullptr;
  const char* mark_tail_end_ = nullptr;
  Checksum checksum_;       // of the bytes buffered so far
};

}  // namespace brixnel

#endif  // BRIXNEL_SCANNER_LINE_READER_H_
