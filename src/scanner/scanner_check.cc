// The check's share of the scanner: positions, warnings and notes. Nothing
// here runs in a conversion, which constructs the scanner without a sink.
#include <cstdint>
#include <cstring>
#include <string>

#include "common/name_field.h"
#include "common/one_line.h"
#include "scanner/scanner.h"
#include "scanner/trim.h"

namespace brixnel {

struct LineScanner::CheckState {
  FindingSink* sink;
  std::string text;  // the text of the finding being made, reused
  // The current piece, and its place in its physical line.
  std::string_view piece;         // its text (up to any NUL)
  const char* raw_end = nullptr;  // one past its raw bytes
  int64_t line = 0;               // its physical line, from 1
  int64_t piece_column = 0;       // bytes of the line before the piece
  bool line_ended = true;         // the piece ended its physical line
  int64_t pieces = 0;             // pieces of the physical line so far
  int64_t line_bytes = 0;         // its bytes so far, line end excluded
  int64_t extra_pieces = 0;       // pieces beyond one per line, so far
  bool header_seen = false;       // a header was accepted, or refused
  bool error_seen = false;
  int64_t switches_line = 0;  // where the first [SWITCHES] header stands
  int64_t switches_column = 0;
};

namespace {

// The token rule of SplitDataLine: runs of spaces, tabs and commas separate
// tokens.
bool IsDelimiter(char c) { return c == ' ' || c == '\t' || c == ','; }

std::string_view NextToken(const char** pos, const char* end) {
  const char* p = *pos;
  while (p < end && IsDelimiter(*p)) ++p;
  const char* begin = p;
  while (p < end && !IsDelimiter(*p)) ++p;
  *pos = p;
  return std::string_view(begin, static_cast<size_t>(p - begin));
}

bool IsControl(unsigned char c) { return (c < 0x20 && c != '\r') || c == 0x7F; }

// Appends `bytes` in double quotes, control bytes as \xNN, so that a
// finding stays one line whatever a name holds.
void AppendQuoted(std::string* text, std::string_view bytes) {
  *text += '"';
  AppendOneLine(text, bytes);
  *text += '"';
}

void AppendNumber(std::string* text, int64_t n) { *text += std::to_string(n); }

bool IsRemarkStart(char c) { return c == ';' || c == '#'; }

// Byte classes for the quick look at a data line: every data line of a
// check passes through it, and most have nothing to report.
enum : uint8_t { kDelim = 1, kNonDigit = 2, kControl = 4, kRemark = 8 };
struct ClassTable {
  uint8_t of[256] = {};
  constexpr ClassTable() {
    for (int b = 0; b < 256; ++b) {
      uint8_t c = 0;
      if (b == ' ' || b == '\t' || b == ',') c |= kDelim;
      if (b < '0' || b > '9') c |= kNonDigit;
      if ((b < 0x20 && b != '\r') || b == 0x7F) c |= kControl;
      if (b == ';' || b == '#') c |= kRemark;
      of[b] = c;
    }
  }
};
constexpr ClassTable kClasses;

// Returns true if the data line `text` has nothing to warn about in its
// tokens: a number of digits only, two names of at most 9 bytes without
// control bytes that do not begin with ';' or '#', and after them nothing
// or a remark. Lines it cannot vouch for get the full look.
bool IsPlainDataLine(std::string_view text) {
  int token = 0;
  size_t length = 0;
  bool inside = false;
  for (char c : text) {
    const uint8_t cls = kClasses.of[static_cast<unsigned char>(c)];
    if (cls & kDelim) {
      inside = false;
      continue;
    }
    if (!inside) {
      inside = true;
      length = 0;
      if (++token > 3) return (cls & kRemark) != 0;
      if (token > 1 && (cls & kRemark)) return false;
    }
    ++length;
    if (token == 1 ? (cls & kNonDigit) != 0
                   : length > kNameFieldSize || (cls & kControl) != 0) {
      return false;
    }
  }
  return true;
}

}  // namespace

LineScanner::LineScanner(ByteSource* input, std::string path,
                         FindingSink* findings)
    : reader_(input), path_(std::move(path)) {
  section_.reserve(LineReader::kMaxPiece);
  if (findings != nullptr) {
    check_ = std::make_unique<CheckState>();
    check_->sink = findings;
    check_->text.reserve(2048);
  }
}

LineScanner::~LineScanner() = default;

int64_t LineScanner::Column(const char* at) const {
  return check_->piece_column + (at - check_->piece.data()) + 1;
}

void LineScanner::Report(Finding::Severity severity, WarningId id, int64_t line,
                         int64_t column) {
  Finding finding;
  finding.severity = severity;
  finding.warning = id;
  finding.line = line;
  finding.column = column;
  finding.text = check_->text;
  check_->sink->Report(finding);
}

void LineScanner::EndPhysicalLine() {
  CheckState& c = *check_;
  if (c.pieces > 1) {
    c.extra_pieces += c.pieces - 1;
    c.text = "line has ";
    AppendNumber(&c.text, c.line_bytes);
    c.text += " bytes and is read as ";
    AppendNumber(&c.text, c.pieces);
    c.text +=
        " lines of at most 255 bytes; line numbers in later messages "
        "are ";
    AppendNumber(&c.text, c.pieces - 1);
    c.text += " higher";
    if (c.extra_pieces > c.pieces - 1) {
      c.text += ", ";
      AppendNumber(&c.text, c.extra_pieces);
      c.text += " in all";
    }
    Report(Finding::Severity::kWarning, WarningId::kLongLine, c.line, 1);
  }
  c.pieces = 0;
}

void LineScanner::InspectPiece(std::string_view piece) {
  CheckState& c = *check_;
  if (c.line_ended) {
    EndPhysicalLine();
    ++c.line;
    c.piece_column = 0;
    c.line_bytes = 0;
  } else {
    c.piece_column += c.raw_end - c.piece.data();
  }
  ++c.pieces;
  c.piece = piece;
  c.raw_end = reader_.piece_end();
  const size_t raw = static_cast<size_t>(c.raw_end - piece.data());
  c.line_ended = c.raw_end[-1] == '\n';
  const size_t line_end = !c.line_ended                       ? 0
                          : raw >= 2 && c.raw_end[-2] == '\r' ? 2
                                                              : 1;
  const size_t content = raw - line_end;
  c.line_bytes += static_cast<int64_t>(content);

  // Every CR the reader delivers is a lone one: a CR LF pair is a line end.
  const char* end = piece.data() + piece.size();
  for (const char* p = piece.data();
       (p = static_cast<const char*>(std::memchr(p, '\r', end - p))) != nullptr;
       ++p) {
    c.text = "CR not followed by LF is kept as a byte of the line";
    Report(Finding::Severity::kWarning, WarningId::kLoneCr, c.line, Column(p));
  }
  if (piece.size() < content) {
    c.text = "NUL byte ends the text of its line; the ";
    AppendNumber(&c.text, static_cast<int64_t>(content - piece.size() - 1));
    c.text += " bytes after it are not read";
    Report(Finding::Severity::kWarning, WarningId::kNulByte, c.line,
           Column(end));
  }
}

void LineScanner::InspectHeader(std::string_view line, size_t close) {
  CheckState& c = *check_;
  c.header_seen = true;
  if (kind_ == SectionKind::Switches) {
    c.switches_line = c.line;
    c.switches_column = Column(line.data());
  }
  std::string_view tail = line.substr(close + 1);
  size_t start = 0;
  while (start < tail.size() && (IsBlank(tail[start]) || tail[start] == '\r')) {
    ++start;
  }
  tail.remove_prefix(start);
  if (tail.empty() || IsRemarkStart(tail[0])) return;
  c.text = "text after the header's ']' is ignored: ";
  AppendQuoted(&c.text, tail);
  Report(Finding::Severity::kWarning, WarningId::kHeaderText, c.line,
         Column(tail.data()));
}

void LineScanner::InspectOutsideLine(std::string_view line) {
  check_->text = "data line before the first section header is passed over";
  Report(Finding::Severity::kWarning, WarningId::kOutsideSection, check_->line,
         Column(line.data()));
}

void LineScanner::InspectDataLine(const DataLine& data) {
  if (IsPlainDataLine(text_) &&
      (kind_ != SectionKind::Switches || data.number <= 65535)) {
    return;
  }
  CheckState& c = *check_;
  const char* pos = text_.data();
  const char* end = pos + text_.size();
  std::string_view number = NextToken(&pos, end);
  size_t digits = 0;
  while (digits < number.size() && number[digits] >= '0' &&
         number[digits] <= '9') {
    ++digits;
  }
  if (digits < number.size()) {
    c.text = "number ";
    AppendQuoted(&c.text, number);
    c.text += " is read as ";
    AppendNumber(&c.text, data.number);
    Report(Finding::Severity::kWarning, WarningId::kNumberSuffix, c.line,
           Column(number.data()));
  }
  if (kind_ == SectionKind::Switches && data.number > 65535) {
    c.text = "switch number ";
    AppendNumber(&c.text, data.number);
    c.text += " is stored as ";
    AppendNumber(&c.text, data.number & 0xFFFF);
    c.text += ", its low 16 bits";
    Report(Finding::Severity::kWarning, WarningId::kSwitchNumber, c.line,
           Column(number.data()));
  }

  bool last_is_remark = false;
  for (int i = 0; i < 2; ++i) {
    std::string_view name = NextToken(&pos, end);
    last_is_remark = IsRemarkStart(name[0]);
    if (last_is_remark) {
      c.text = "name ";
      AppendQuoted(&c.text, name.substr(0, 1));
      c.text += " begins with '";
      c.text += name[0];
      c.text += "': it is read as a name, not as a remark";
      Report(Finding::Severity::kWarning, WarningId::kRemarkAsName, c.line,
             Column(name.data()));
      c.text = "a remark after a data line must follow its second name";
      Report(Finding::Severity::kNote, WarningId::kRemarkAsName, c.line,
             Column(name.data()));
    }
    if (name.size() > kNameFieldSize) {
      c.text = "name ";
      AppendQuoted(&c.text, name);
      c.text += " has ";
      AppendNumber(&c.text, static_cast<int64_t>(name.size()));
      c.text += " bytes; only its first 9 are stored: ";
      AppendQuoted(&c.text, name.substr(0, kNameFieldSize));
      Report(Finding::Severity::kWarning, WarningId::kLongName, c.line,
             Column(name.data()));
    }
    std::string_view stored = name.substr(0, kNameFieldSize);
    for (size_t at = 0; at < stored.size(); ++at) {
      auto b = static_cast<unsigned char>(stored[at]);
      if (!IsControl(b)) continue;
      c.text = "name ";
      AppendQuoted(&c.text, stored);
      c.text += " holds the control byte 0x";
      AppendHexByte(&c.text, b);
      Report(Finding::Severity::kWarning, WarningId::kControlByte, c.line,
             Column(stored.data() + at));
      break;
    }
  }

  while (pos < end && IsDelimiter(*pos)) ++pos;
  std::string_view rest(pos, static_cast<size_t>(end - pos));
  if (rest.empty() || last_is_remark || IsRemarkStart(rest[0])) return;
  if (rest.find_first_not_of(" \t,\r") == std::string_view::npos) return;
  c.text = "text after the second name is ignored: ";
  AppendQuoted(&c.text, rest);
  Report(Finding::Severity::kWarning, WarningId::kExtraTokens, c.line,
         Column(rest.data()));
  c.text = "start a remark with ';' or '#'";
  Report(Finding::Severity::kNote, WarningId::kExtraTokens, c.line,
         Column(rest.data()));
}

void LineScanner::ReportError(const Error& error) {
  CheckState& c = *check_;
  c.error_seen = true;
  std::string_view line = Trim(c.piece);
  c.text = FormatMessage(error);
  if (!c.text.empty() && c.text.back() == '\n') c.text.pop_back();
  Report(Finding::Severity::kError, WarningId::kLongLine, c.line,
         Column(line.data()));

  if (c.pieces > 1) {
    c.text = "the line is longer than 254 bytes; from column ";
    AppendNumber(&c.text, c.piece_column + 1);
    c.text += " it is read as a line of its own";
    Report(Finding::Severity::kNote, WarningId::kLongLine, c.line,
           c.piece_column + 1);
  }
  if (line_number_ == 1 && c.piece.size() >= 2 &&
      (c.piece.compare(0, 2, "\xFF\xFE") == 0 ||
       c.piece.compare(0, 2, "\xFE\xFF") == 0)) {
    c.text = "the file is UTF-16 (it starts with ";
    AppendHexByte(&c.text, static_cast<unsigned char>(c.piece[0]));
    c.text += ' ';
    AppendHexByte(&c.text, static_cast<unsigned char>(c.piece[1]));
    c.text += "); save it as UTF-8 or ANSI";
    Report(Finding::Severity::kNote, WarningId::kLongLine, 1, 1);
  }
  if (error.id == MessageId::kNoNumber &&
      line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    c.text =
        "the line starts with a UTF-8 byte-order mark, which is skipped only "
        "at the very start of the file";
    Report(Finding::Severity::kNote, WarningId::kLongLine, c.line,
           Column(line.data()));
  }
  if (error.id == MessageId::kBadSection) {
    c.header_seen = true;
    std::string_view name = line.substr(1, line.find(']') - 1);
    SectionKind kind = SectionKindOf(name);
    if (kind == SectionKind::Switches && c.switches_line > 0) {
      c.text = "the first [SWITCHES] header is here";
      Report(Finding::Severity::kNote, WarningId::kLongLine, c.switches_line,
             c.switches_column);
    } else if (kind == SectionKind::None &&
               SectionKindOf(Trim(name)) != SectionKind::None) {
      c.text = "blanks inside the brackets make a bad header; write [";
      c.text.append(Trim(name).data(), Trim(name).size());
      c.text += ']';
      Report(Finding::Severity::kNote, WarningId::kLongLine, c.line,
             Column(line.data()));
    }
  }
  if (error.id == MessageId::kUnclosedSection) c.header_seen = true;
}

void LineScanner::InspectEnd() {
  CheckState& c = *check_;
  // Where a 0x1A mark stands: after the last piece.
  int64_t line = c.line_ended ? c.line + 1 : c.line;
  int64_t column =
      c.line_ended ? 1 : c.piece_column + (c.raw_end - c.piece.data()) + 1;
  EndPhysicalLine();
  c.line_ended = true;
  if (reader_.ended_at_mark()) {
    const int64_t mark_line = line;
    ++column;  // of the byte after the mark
    std::string_view bytes;
    bool found = false;
    while (!found &&
           reader_.NextAfterMark(&bytes) == LineReader::Result::kPiece) {
      for (char b : bytes) {
        if (b != '\n' && b != '\r' && b != 0x1A && !IsBlank(b)) {
          found = true;
          break;
        }
        if (b == '\n') {
          ++line;
          column = 1;
        } else {
          ++column;
        }
      }
    }
    if (found) {
      c.text = "text after the end mark 0x1A on line ";
      AppendNumber(&c.text, mark_line);
      c.text += " is not read";
      Report(Finding::Severity::kWarning, WarningId::kAfterEndMark, line,
             column);
    }
  }
  if (!c.header_seen && !c.error_seen) {
    c.text =
        "no section header ([SWITCHES], [FLATS] or [TEXTURES]), so a run "
        "writes no table";
    Report(Finding::Severity::kWarning, WarningId::kNoTables, 0, 0);
  }
}

}  // namespace brixnel
