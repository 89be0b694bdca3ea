#ifndef BRIXNEL_SCANNER_SCANNER_H_
#define BRIXNEL_SCANNER_SCANNER_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/data_line.h"
#include "common/error.h"
#include "common/section_kind.h"
#include "platform/file_system.h"
#include "scanner/line_reader.h"

namespace brixnel {

// One pass over a definition file. Reads it piece by piece (see LineReader),
// trims and classifies each piece, keeps the current section and the line
// number, and reports headers and data lines. Comments (first character '#'
// or ';'), blank pieces and pieces starting with CR are skipped. It neither
// prints nor exits: failures are reported as results.
class LineScanner {
 public:
  enum class Result { kEnd, kHeader, kDataLine, kError };

  // Starts a pass over `input` (not owned), read from its start; `path`
  // names it in read-error messages. Line number, current section and
  // "switches seen" start afresh.
  LineScanner(ByteSource* input, std::string path);

  // Reads up to the next header or data line, or the end, or an error.
  Result Next();

  // Kind of the header just reported, or of the data line's section.
  SectionKind kind() const { return kind_; }
  // Trimmed text of the data line just reported; valid until Next().
  std::string_view text() const { return text_; }
  // The error of a kError result.
  const Error& error() const { return *error_; }
  // Count of pieces read so far in this pass; the first is line 1.
  int64_t line_number() const { return line_number_; }
  // Name of the most recent header, as written; "" before the first.
  std::string_view current_section() const { return section_; }
  // Checksum of the raw bytes of the input read so far (see
  // LineReader::checksum()); covers the whole input once Next() has
  // returned kEnd.
  uint64_t input_checksum() const { return reader_.checksum(); }

  // Splits the data line just reported into its number and two name
  // fields; call it only after Next() returned kDataLine.
  Status SplitDataLine(DataLine* out) const;

 private:
  Result Fail(MessageId id);
  // SplitDataLine() for the lines the word-at-a-time split does not take:
  // 64 bytes or longer, or a number of more than 8 digits.
  Status SplitLongDataLine(DataLine* out) const;

  LineReader reader_;
  std::string path_;
  int64_t line_number_ = 0;
  std::string section_;
  bool switches_seen_ = false;
  SectionKind kind_ = SectionKind::None;  // of the current section
  std::string_view text_;
  std::optional<Error> error_;
};

}  // namespace brixnel

#endif  // BRIXNEL_SCANNER_SCANNER_H_
