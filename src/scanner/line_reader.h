#ifndef BRIXNEL_SCANNER_LINE_READER_H_
#define BRIXNEL_SCANNER_LINE_READER_H_

#include <cstddef>
#include <memory>
#include <string_view>

#include "platform/file_system.h"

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
class LineReader {
 public:
  // The most bytes one piece holds, its LF included.
  static constexpr size_t kMaxPiece = 255;

  enum class Result { kPiece, kEnd, kError };

  // Makes a reader over `source` (not owned), starting at its current
  // position; `block_size` is the size of the reads asked of the source.
  explicit LineReader(ByteSource* source, size_t block_size = 64 * 1024);

  // Reads the next piece into *text, without its line end; returns kEnd at
  // the end of input and kError when the source fails. *text stays valid
  // until the next call.
  Result Next(std::string_view* text);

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

  // Moves the unread bytes to the front and reads until kWindow bytes are
  // buffered or the input has ended; returns false on a read error.
  bool Fill();
  // Points nul_ at the first NUL byte at or after pos_, or at end_.
  void FindNul();
  // Delivers the piece [start, start + size) up to any NUL in it, and moves
  // on to `next`.
  Result Deliver(const char* start, size_t size, const char* next,
                 std::string_view* text);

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
};

}  // namespace brixnel

#endif  // BRIXNEL_SCANNER_LINE_READER_H_
