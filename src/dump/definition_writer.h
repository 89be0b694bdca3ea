#ifndef BRIXNEL_DUMP_DEFINITION_WRITER_H_
#define BRIXNEL_DUMP_DEFINITION_WRITER_H_

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "common/error.h"
#include "common/section_kind.h"
#include "dump/expressible.h"
#include "platform/file_system.h"

namespace brixnel {

// Writes a definition file that brixnel reads back into the records it was
// given, in a canonical layout:
//   ; remark lines
//   [SWITCHES]
//   7      LEVERA1    LEVERA2
// one header per section, one data line per record: the number left-aligned
// to the width of the table's longest number, then both names, the first
// padded to the 9 bytes a name can have, two spaces between columns. Names
// are written byte for byte; a second name that ends in CR gets a trailing
// remark after it, so that the CR is not read as half of a line end. Lines
// end in `line_end`. Output goes through a 64 KiB block to the sink.
class DefinitionWriter {
 public:
  // Makes a writer to `out` (not owned), called `out_name` in messages,
  // whose lines end in `line_end`.
  DefinitionWriter(ByteSink* out, std::string out_name,
                   std::string_view line_end);

  // Writes "; " and `text` as a line; `text` must hold no line end.
  void WriteRemark(std::string_view text);
  // Writes the header of `section` (Switches, Flats or Textures).
  void WriteHeader(SectionKind section);
  // Writes the data line of `record`, its number padded to `number_width`.
  void WriteDataLine(const TableRecord& record, int number_width);
  // Writes out what is buffered; "error writing NAME" if any write failed.
  Status Flush();

 private:
  static constexpr size_t kBlockSize = 64 * 1024;
  // Returns room for `size` more bytes (at most 256), flushing if needed.
  char* Room(size_t size);
  // Hands what is buffered to the sink, noting a failed write in failed_.
  void WriteOut();
  void Append(std::string_view text);

  ByteSink* out_;
  std::string out_name_;
  std::string_view line_end_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  bool failed_ = false;
};

}  // namespace brixnel

#endif  // BRIXNEL_DUMP_DEFINITION_WRITER_H_
