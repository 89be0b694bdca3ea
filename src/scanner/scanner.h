#ifndef BRIXNEL_SCANNER_SCANNER_H_
#define BRIXNEL_SCANNER_SCANNER_H_

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/data_line.h"
#include "common/error.h"
#include "common/finding.h"
#include "common/section_kind.h"
#include "platform/file_system.h"
#include "scanner/line_reader.h"

namespace brixnel {

// One pass over a definition file. Reads it piece by piece (see LineReader),
// trims and classifies each piece, keeps the current section and the line
// number, and reports headers and data lines. Comments (first character '#'
// or ';'), blank pieces and pieces starting with CR are skipped. It neither
// prints nor exits: failures are reported as results.
//
// Given a FindingSink, the pass is a check: besides its results, the scanner
// reports what it sees that a run passes over in silence (the warnings of
// common/finding.h) with physical positions, and ReportError() and
// InspectDataLine() report the errors and the data lines' warnings. Without
// one, none of this is looked at, so a run pays nothing for it.
class LineScanner {
 public:
  enum class Result { kEnd, kHeader, kDataLine, kError };

  // Starts a pass over `input` (not owned), read from its start; `path`
  // names it in read-error messages. Line number, current section and
  // "switches seen" start afresh.
  // With `findings` (not owned), the pass is a check.
  LineScanner(ByteSource* input, std::string path,
              FindingSink* findings = nullptr);
  ~LineScanner();

  // Reads up to the next header or data line, or the end, or an error.
  // Two copies of the loop, so that a run's has no trace of the check's.
  Result Next() { return check_ ? Scan<true>() : Scan<false>(); }

  // For a run, not a check: from now on the data lines of the sections
  // whose entry in `reported` (indexed by SectionKind) is false are passed
  // over rather than reported, which a pass over another table's sections
  // makes cheap. A check reports every data line whatever this says.
  void ReportDataLinesOf(const bool (&reported)[4]);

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

  // For a check: reports `error`, about the piece just read (a kError of
  // Next() or a failed split), at its position, with the notes that explain
  // it. The check then goes on as if the piece were a remark.
  void ReportError(const Error& error);
  // For a check: reports the warnings of the data line just split into
  // `data`.
  void InspectDataLine(const DataLine& data);

 private:
  struct CheckState;

  Result Fail(MessageId id);
  // Next(), for a check or not.
  template <bool kCheck>
  Result Scan();
  // SplitDataLine() for the lines the word-at-a-time split does not take:
  // 64 bytes or longer, or a number of more than 8 digits.
  Status SplitLongDataLine(DataLine* out) const;

  // The check's share of the work (scanner_check.cc), done only in a check.
  // Positions the piece just read in its physical line and reports its NUL
  // bytes and lone CRs; reports the line before it if that was long.
  void InspectPiece(std::string_view piece);
  // Reports what follows the ']' of the header just accepted.
  void InspectHeader(std::string_view line, size_t close);
  // Reports a data line of no section.
  void InspectOutsideLine(std::string_view line);
  // At the end of input: the last line, text after a 0x1A, no header.
  void InspectEnd();
  // Reports the current physical line if it was read as several pieces.
  void EndPhysicalLine();
  // Returns the physical column of the byte at `at` in the current piece.
  int64_t Column(const char* at) const;
  // Reports a finding of `severity` about (line, column) with the text made
  // so far in check_->text.
  void Report(Finding::Severity severity, WarningId id, int64_t line,
              int64_t column);

  LineReader reader_;
  std::string path_;
  int64_t line_number_ = 0;
  std::string section_;
  bool switches_seen_ = false;
  SectionKind kind_ = SectionKind::None;         // of the current section
  bool reported_[4] = {true, true, true, true};  // by SectionKind
  bool skip_data_ = false;  // !reported_[kind_]: data lines are passed over
  std::string_view text_;
  std::optional<Error> error_;
  std::unique_ptr<CheckState> check_;  // null: no check
};

}  // namespace brixnel

#endif  // BRIXNEL_SCANNER_SCANNER_H_
