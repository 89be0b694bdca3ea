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
#include "common/invariant.h"
#include "common/section_kind.h"
#include "files/byte_stream.h"
#include "scanner/byte_words.h"
#include "scanner/line_reader.h"
#include "scanner/trim.h"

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
  BRIXNEL_ALWAYS_INLINE Result Next() {
    return check_ ? Scan<true>() : Scan<false>();
  }

  // For a run, not a check: from now on the data lines of the sections
  // whose entry in `reported` (indexed by SectionKind) is false are passed
  // over rather than reported, which a pass over another table's sections
  // makes cheap. A check reports every data line whatever this says.
  void ReportDataLinesOf(const bool (&reported)[4]);

  // Kind of the header just reported, or of the data line's section.
  SectionKind kind() const { return kind_; }
  // Trimmed text of the data line just reported; valid until Next().
  std::string_view text() const { return RightTrim(text_); }
  // The error of a kError result.
  const Error& error() const { return *error_; }
  // Count of pieces read so far in this pass; the first is line 1.
  int64_t line_number() const { return line_number_; }
  // Checksum of the raw bytes of the input read so far (see
  // LineReader::checksum()); covers the whole input once Next() has
  // returned kEnd.
  uint64_t input_checksum() const { return reader_.checksum(); }

  // Reads the rest of the input unsplit, only to complete input_checksum(),
  // for a pass that stopped at an error in its lines; fails with "Error
  // reading PATH" when the source does.
  Status ConsumeRest();
  // Splits the data line just reported into its number and two name
  // fields; call it only after Next() returned kDataLine. With
  // `head_delimiters`, a line of fewer than 32 bytes also leaves there the
  // mask of the delimiters among its first 32 bytes (bit i: byte i), which
  // InspectDataLine() needs too.
  Status SplitDataLine(DataLine* out,
                       uint32_t* head_delimiters = nullptr) const;

  // For a check: true if the data line just reported was seen, as its
  // input was read ahead, to be one that the check has nothing to split or
  // report about (MarkPlainDataLines() of scanner/plain_line.h marked it).
  bool SeenPlainAhead() const;

  // For a check: reports `error`, about the piece just read (a kError of
  // Next() or a failed split), at its position, with the notes that explain
  // it. The check then goes on as if the piece were a remark.
  void ReportError(const Error& error);
  // For a check: reports the warnings of the data line just split into
  // `data`, whose SplitDataLine() left `head_delimiters`.
  void InspectDataLine(const DataLine& data, uint32_t head_delimiters);

 private:
  struct CheckState;

  // The loop and the quick split are defined below the class, so that a
  // run's loop inlines them; what they do on failure is not.
  static bool IsDigit(char c) { return c >= '0' && c <= '9'; }
  Result Fail(MessageId id);
  // Returns the error `id` about the data line just reported.
  Status SplitError(MessageId id) const;
  // Fills *field with the token of `size` bytes at `token` (size >= 1).
  static void FillNameField(const char* token, size_t size, NameField* field);
  // Next(), for a check or not; inlined into each table's pass, whatever its
  // size.
  template <bool kCheck>
  BRIXNEL_ALWAYS_INLINE inline Result Scan();
  // SplitDataLine() for the lines the word-at-a-time split does not take:
  // 64 bytes or longer, or a number of more than 8 digits. Plain code,
  // byte by byte: it is also the reference the quick split is checked by.
  Status SplitLongDataLine(DataLine* out) const;
  // The word-at-a-time split of SplitDataLine(), which hands the lines it
  // does not take to SplitLongDataLine().
  Status SplitQuickly(DataLine* out, uint32_t* head_delimiters) const;
  // Where contracts are checked, SplitDataLine() compares every line's quick
  // split, `quick` and `data`, with the plain one, and aborts saying how
  // they differ if they do.
  void CompareWithPlainSplit(const Status& quick, const DataLine& data) const;

  // Where a check stands in the physical lines of the input: the part of
  // its state (CheckState, in scanner_check.cc) that the quick way through
  // InspectPiece() uses, here so that the check's loop inlines that way.
  struct PiecePlace {
    // The current piece, and its place in its physical line.
    std::string_view piece;         // its text (up to any NUL)
    const char* raw_end = nullptr;  // one past its raw bytes
    int64_t line = 0;               // its physical line, from 1
    int64_t piece_column = 0;       // bytes of the line before the piece
    bool line_ended = true;         // the piece ended its physical line
    int64_t pieces = 0;             // pieces of the physical line so far
    int64_t line_bytes = 0;         // its bytes so far, line end excluded
    // Warnings silenced by "brixnel: allow=" remarks: those of the current
    // physical line (its remark read once, when first needed) and those
    // that a remark line of its own gives the next data line.
    WarningSet line_allowed;
    bool line_allow_read = false;
    WarningSet next_allowed;
  };

  // The check's share of the work (scanner_check.cc), done only in a check.
  // Positions the piece just read in its physical line and reports its NUL
  // bytes and lone CRs; reports the line before it if that was long.
  BRIXNEL_ALWAYS_INLINE void InspectPiece(std::string_view piece);
  // InspectPiece() for the pieces its quick way does not take; kept out of
  // it, so that the quick way saves no registers for it.
  BRIXNEL_NOINLINE void InspectPieceFully(std::string_view piece);
  // Reports what follows the ']' of the header just accepted.
  void InspectHeader(std::string_view line, size_t close);
  // Reports a data line of no section.
  void InspectOutsideLine(std::string_view line);
  // Reads a remark line of its own: an allow remark there is for the next
  // data line.
  void InspectRemark(std::string_view line);
  // Reports the warnings of one name token of a data line.
  void InspectName(std::string_view name);
  // Explains a refused header `line` and picks the section its lines are
  // checked as.
  void ReportBadHeader(std::string_view line);
  // Reports the CRs of line 1 held back, one lone-cr each.
  void ReportHeldCrs();
  // Reads the allow remark of the current physical line, once.
  void ReadLineAllowRemark();
  // Before the reader moves on, which may move the bytes of the piece just
  // read: a line read as several pieces gets its long-line warning only
  // once the next line is read, so its allow remark is read now.
  void KeepLineAllowRemark();
  // Adds the warnings of the allow remark `remark` (from its ';' or '#'),
  // if it is one, to *into, and reports its unknown identifiers.
  void ReadAllowRemark(std::string_view remark, WarningSet* into);
  // At the end of input: the last line, text after a 0x1A, no header.
  void InspectEnd();
  // Reports the current physical line if it was read as several pieces.
  void EndPhysicalLine();
  // Returns the physical column of the byte at `at` in the current piece.
  int64_t Column(const char* at) const;
  // Reports the warning `id` about (line, column) with the text made so far
  // in check_->text.
  void Warn(WarningId id, int64_t line, int64_t column);
  // Reports a note about (line, column) with the text in check_->text.
  void Note(int64_t line, int64_t column);
  // Reports a finding with `text`, unless it is silenced: an allowed warning
  // of its line, the notes after it, and everything after a UTF-16 note.
  // `id` is a warning's, absent for an error or a note.
  void Emit(Finding::Severity severity, std::optional<WarningId> id,
            int64_t line, int64_t column, std::string_view text);

  LineReader reader_;
  std::string path_;
  int64_t line_number_ = 0;
  bool switches_seen_ = false;
  SectionKind kind_ = SectionKind::None;         // of the current section
  bool reported_[4] = {true, true, true, true};  // by SectionKind
  bool skip_data_ = false;  // !reported_[kind_]: data lines are passed over
  // The data line just reported; in a run, with its trailing blanks.
  std::string_view text_;
  std::optional<Error> error_;
  std::unique_ptr<CheckState> check_;  // null: no check
  PiecePlace* place_ = nullptr;        // check_'s, as a PiecePlace
};

inline void LineScanner::InspectPiece(std::string_view piece) {
  PiecePlace& c = *place_;
  // Most pieces are short lines read whole after a line read whole, with no
  // allow list waiting for them and no CR or NUL in them: nothing to report,
  // and only the place to move on. A line of the first two may hold what
  // only line 1 reports.
  const char* raw_end = reader_.piece_end();
  if (c.line_ended && c.pieces == 1 && c.line > 1 && c.next_allowed.empty() &&
      raw_end[-1] == '\n' && piece.size() < 32) {
    const size_t raw = static_cast<size_t>(raw_end - piece.data());
    const size_t content = raw - (raw >= 2 && raw_end[-2] == '\r' ? 2 : 1);
    BRIXNEL_ASSERT(reader_.SlackReadable(piece.data()));
    if (piece.size() == content && (ByteMask32(piece.data(), '\r') &
                                    ((uint32_t{1} << piece.size()) - 1)) == 0) {
      ++c.line;
      c.piece_column = 0;
      c.line_bytes = static_cast<int64_t>(content);
      c.line_allowed = WarningSet();
      c.line_allow_read = false;
      c.piece = piece;
      c.raw_end = raw_end;
      return;
    }
  }
  InspectPieceFully(piece);
}

template <bool kCheck>
inline LineScanner::Result LineScanner::Scan() {
  std::string_view piece;
  for (;;) {
    // The data lines of a section the pass passes over are read like any
    // other piece and dropped below: a reader that dropped runs of them
    // without delivering each measured no faster on the large file, and
    // 5-20 % slower on files of remarks, NUL bytes or headers only.
    if (kCheck) KeepLineAllowRemark();
    LineReader::Result read = reader_.Next(&piece);
    if (read == LineReader::Result::kEnd) {
      if (kCheck) InspectEnd();
      return Result::kEnd;
    }
    if (read == LineReader::Result::kError) {
      error_ = Error::About(MessageId::kErrorReading, path_);
      return Result::kError;
    }
    ++line_number_;
    if (kCheck) InspectPiece(piece);

    // Most pieces are data lines that start with their number: no leading
    // blank to trim and nothing else to tell apart. The digit also stops
    // the right trim, so that loop needs no bound. The first byte may be
    // read even from an empty piece (the reader allows it): it is then the
    // line end, a NUL or a zero, never a digit.
    BRIXNEL_ASSERT(reader_.SlackReadable(piece.data()));
    if (IsDigit(*piece.data())) {
      if (!kCheck && skip_data_) continue;
      if (kCheck) {
        const char* p = piece.data();
        size_t n = piece.size();
        while (IsBlank(p[n - 1])) {
          --n;
          BRIXNEL_ASSERT(n > 0);  // p[0] is a digit: no blank
        }
        text_ = std::string_view(p, n);
        if (kind_ == SectionKind::None) InspectOutsideLine(text_);
      } else {
        // A run leaves the trailing blanks: they are delimiters, which
        // change none of the split's tokens, and text() trims them.
        text_ = piece;
      }
      return Result::kDataLine;
    }

    std::string_view line = Trim(piece);

    if (!line.empty() && line[0] == '[') {
      size_t close = line.find(']');
      if (close == std::string_view::npos) {
        return Fail(MessageId::kUnclosedSection);
      }
      // A bad header leaves the section as it was; a check that goes on
      // may pick the section it most probably meant.
      std::string_view name = line.substr(1, close - 1);
      SectionKind kind = SectionKindOf(name);
      if (kind == SectionKind::None) return Fail(MessageId::kBadSection);
      if (kind == SectionKind::Switches) {
        if (switches_seen_) return Fail(MessageId::kBadSection);
        switches_seen_ = true;
      }
      kind_ = kind;
      skip_data_ = !reported_[static_cast<int>(kind)];
      if (kCheck) InspectHeader(line, close);
      return Result::kHeader;
    }
    if (line.empty() || line[0] == '\r') continue;
    if (line[0] == '#' || line[0] == ';') {
      if (kCheck) InspectRemark(line);
      continue;
    }
    if (!IsDigit(line[0])) return Fail(MessageId::kNoNumber);
    if (!kCheck && skip_data_) continue;
    if (kCheck && kind_ == SectionKind::None) InspectOutsideLine(line);
    text_ = line;
    return Result::kDataLine;
  }
}

// A check's loop is made once, in scanner.cc.
extern template LineScanner::Result LineScanner::Scan<true>();

// The fast split below handles lines of fewer than 64 bytes, all of whose
// delimiters fit one 64-bit mask; it reads up to 80 bytes from the line's
// start, which the reader allows.
// Fills *field with the token of `size` bytes at `token` (size >= 1): its
// first 9 bytes, padded with zeros. Reads 9 bytes whatever the size. The
// masks are worked out from the size rather than looked up, which keeps
// the wait for the size short.
BRIXNEL_ALWAYS_INLINE inline void LineScanner::FillNameField(const char* token,
                                                             size_t size,
                                                             NameField* field) {
  BRIXNEL_ASSERT(size >= 1 && size < 64);
  const uint64_t head_mask =
      size < 8 ? (uint64_t{1} << (8 * size)) - 1 : ~uint64_t{0};
  StoreWord(field->data(), LoadWord(token) & head_mask);
  (*field)[8] = static_cast<char>(token[8] & -static_cast<int>(size > 8));
}

// A run's pass calls the split from one place, once per data line: it is
// inlined there whatever the compiler's estimate of the pass's size.
BRIXNEL_ALWAYS_INLINE inline Status LineScanner::SplitDataLine(
    DataLine* out, uint32_t* head_delimiters) const {
#if defined(BRIXNEL_ASSERTS_ENABLED)
  Status status = SplitQuickly(out, head_delimiters);
  CompareWithPlainSplit(status, *out);
  BRIXNEL_ASSERT(head_delimiters == nullptr || text_.size() >= 32 ||
                 *head_delimiters == DelimiterMask32(text_.data()));
  return status;
#else
  return SplitQuickly(out, head_delimiters);
#endif
}

BRIXNEL_ALWAYS_INLINE inline Status LineScanner::SplitQuickly(
    DataLine* out, uint32_t* head_delimiters) const {
  const char* p = text_.data();
  const size_t n = text_.size();
  BRIXNEL_ASSERT(n > 0 && IsDigit(p[0]));
  if (n >= 64) return SplitLongDataLine(out);
  // The masks below read 64 + 16 bytes from p.
  BRIXNEL_ASSERT(reader_.SlackReadable(p));

  // Bit i: byte i is a delimiter or lies past the end of the line. The
  // line starts with a digit and n < 64, so bit 0 is clear and bit 63 set.
  const uint64_t past_end = ~uint64_t{0} << n;
  uint64_t delimiters = DelimiterMask32(p);
  // A check looks at the line's first 32 bytes again: it is given them.
  if (head_delimiters != nullptr) {
    *head_delimiters = static_cast<uint32_t>(delimiters);
  }
  if (n >= 32) delimiters |= uint64_t{DelimiterMask32(p + 32)} << 32;
  delimiters |= past_end;

  // The number: the leading digits of the first token, which end at its
  // first non-digit (a delimiter is one) or at the end of the line. Most
  // numbers have one or two digits: those are read straight from the bytes,
  // without waiting for the count of digits. More than 8 may be out of
  // range: the long split checks them. The bytes p[1] and p[2] are read
  // even past the end of the line: if p[2] is, the count of digits stops
  // at the end; if p[1] is, the line has one byte, and whatever number is
  // read, it fails for want of a second token.
  const unsigned d0 = static_cast<unsigned char>(p[0]) - unsigned{'0'};
  const unsigned d1 = static_cast<unsigned char>(p[1]) - unsigned{'0'};
  const unsigned d2 = static_cast<unsigned char>(p[2]) - unsigned{'0'};
  const bool two_digits = d1 < 10;
  uint32_t number = two_digits ? d0 * 10 + d1 : d0;
  if (two_digits && d2 < 10) {
    const uint64_t digits = CountTrailingZeros(uint64_t{NonDigitMask16(p)} |
                                               uint64_t{1} << 16 | past_end);
    if (digits > 8) return SplitLongDataLine(out);
    number = ParseDigits(LoadWord(p), static_cast<unsigned>(digits));
  }

  // Token starts: clear bits after a set one; token ends: set bits after a
  // clear one. They alternate, so the k-th of each bound the k-th token,
  // and each is found without waiting for the tokens before. The first
  // token starts at bit 0, a digit, which this marks not: the lowest start
  // is the second token's, one step sooner on the way to its bytes.
  uint64_t starts = ~delimiters & delimiters << 1;
  uint64_t ends = delimiters & ~(delimiters << 1);

  ends &= ends - 1;
  if (starts == 0) return SplitError(MessageId::kMissingSecond);
  const uint64_t second = CountTrailingZeros(starts);
  const uint64_t second_end = CountTrailingZeros(ends);
  starts &= starts - 1;
  ends &= ends - 1;
  if (starts == 0) return SplitError(MessageId::kMissingThird);
  const uint64_t third = CountTrailingZeros(starts);
  const uint64_t third_end = CountTrailingZeros(ends);
  BRIXNEL_ASSERT(second < second_end && second_end < third &&
                 third < third_end && third_end <= n);

  out->number = static_cast<int32_t>(number);
  FillNameField(p + second, static_cast<size_t>(second_end - second),
                &out->first);
  FillNameField(p + third, static_cast<size_t>(third_end - third),
                &out->second);
  return Status::Ok();
}

}  // namespace brixnel

#endif  // BRIXNEL_SCANNER_SCANNER_H_
