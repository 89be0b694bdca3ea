#ifndef BRIXNEL_DUMP_DEFINITION_WRITER_H_
#define BRIXNEL_DUMP_DEFINITION_WRITER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/section_kind.h"
#include "dump/expressible.h"
#include "files/file_system.h"
#include "platform/write_behind.h"

namespace brixnel {

// The longest line brixdump writes, before its line end: brixnel reads a
// line in pieces of at most 255 bytes with the LF, so a longer line would
// be read as two.
constexpr size_t kMaxLineSize = 254;

// The narrowest number column: room for the column remark's "; number".
constexpr int kMinNumberWidth = 7;

// Writes a definition file that brixnel reads back into the records it was
// given, in a canonical layout:
//   ; remark lines
//   [SWITCHES]
//   ; number  first      second
//   7        LEVERA1    LEVERA2
// one header per section, one data line per record: the number left-aligned
// to one width for the whole text, then both names, the first padded to the
// 9 bytes a name can have, two spaces between columns. Names are written
// byte for byte; a name holding a byte that an editor may not show or keep
// (a control byte, CR included, 0x7F, or bytes 0x80-0xFF that are not UTF-8)
// gets a trailing remark naming those bytes and their positions, which also
// keeps a CR at the end of the second name from being read as half of a
// line end. Lines end in `line_end`, and none is longer than kMaxLineSize
// bytes before it. Output goes through a 64 KiB block to the sink; a text
// that outgrows it goes on in larger blocks written behind (see
// platform/write_behind.h), each handed on only once the one before it was
// written whole, so the sink sees the same writes up to the first that
// fails.
class DefinitionWriter {
 public:
  // Makes a writer to `out` (not owned), called `out_name` in messages,
  // whose lines end in `line_end` (1 or 2 bytes: LF or CR LF).
  DefinitionWriter(ByteSink* out, std::string out_name,
                   std::string_view line_end);

  // Writes "; " and `text` as a line, cut to kMaxLineSize bytes; `text` must
  // hold no line end.
  void WriteRemark(std::string_view text);
  // Writes the header of `section` (Switches, Flats or Textures).
  void WriteHeader(SectionKind section);
  // Writes the data line of `record`, its number padded to `number_width`
  // (at least kMinNumberWidth); before the first, the remark that names the
  // columns.
  void WriteDataLine(const TableRecord& record, int number_width);
  // Writes out what is buffered; "error writing NAME" if any write failed.
  Status Flush();

 private:
  static constexpr size_t kFirstBlockSize = 64 * 1024;
  // The blocks written behind: large, since each costs two hand-overs
  // between the threads.
  static constexpr size_t kBlockSize = 1024 * 1024;
  // Returns room for `size` more bytes (at most 256), flushing if needed.
  char* Room(size_t size);
  // Hands what is buffered on: written behind once that has begun, else
  // here and now, after which writing behind begins if memory and a thread
  // can be had. Once a write failed, nothing more is handed on.
  void WriteOut();
  // Waits for the block written behind, if any; keeps a failed write's
  // error in failure_.
  void Settle();
  // Writes `size` bytes of the block at `data` here and now.
  void WriteHere(const char* data, size_t size);
  // Counts `taken` bytes of `asked` as written.
  void Count(size_t taken, size_t asked);
  void Append(std::string_view text);
  // Writes the remark that names the columns of data lines whose number
  // column is `number_width` wide.
  void WriteColumnRemark(int number_width);

  ByteSink* out_;
  std::string out_name_;
  std::string_view line_end_;
  std::unique_ptr<char[]> buffer_;     // the block being filled
  std::unique_ptr<char[]> spare_;      // the block being written behind
  size_t capacity_ = kFirstBlockSize;  // of each block
  size_t used_ = 0;                    // of the block being filled
  size_t handed_ = 0;           // bytes of the block being written behind
  Status failure_;              // "error writing NAME" once a write failed
  bool columns_named_ = false;  // the column remark has been written
  bool tried_behind_ = false;   // writing behind was tried
  // Last, so that it is destroyed first, waiting for its block.
  std::unique_ptr<WriteBehind> behind_;
};

}  // namespace brixnel

#endif  // BRIXNEL_DUMP_DEFINITION_WRITER_H_
