// The check's share of the scanner: positions, warnings and notes. Nothing
// here runs in a conversion, which constructs the scanner without a sink.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "common/name_field.h"
#include "common/one_line.h"
#include "common/section_kind.h"
#include "common/text_bytes.h"
#include "scanner/plain_line.h"
#include "scanner/scanner.h"
#include "scanner/trim.h"

namespace brixnel {

struct LineScanner::CheckState : LineScanner::PiecePlace {
  FindingSink* sink;
  std::string text;          // the text of the finding being made, reused
  int64_t extra_pieces = 0;  // pieces beyond one per line, so far
  bool header_seen = false;  // a header was accepted, or refused
  bool error_seen = false;
  int64_t switches_line = 0;  // where the first [SWITCHES] header stands
  int64_t switches_column = 0;
  bool at_end = false;     // the input has ended: findings of the whole file
  std::string allow_text;  // the text of an unknown-allow finding, reused
  bool dropping = false;   // the last error or warning was dropped
  // The file is UTF-16: its line-1 error and the note that says so are all
  // there is to say (quiet once the note is out).
  bool utf16 = false;
  bool quiet = false;
  // Under a refused header that names no section: its data lines are not
  // looked at until the next accepted header.
  bool unchecked = false;
  // The CRs of line 1, held back while no LF has been seen: if the input
  // ends without one, its lines end with CR alone and that is one finding.
  // Columns beyond the array are only counted.
  static constexpr size_t kHeldCrs = 1024;
  int64_t held_cr_columns[kHeldCrs];
  int64_t held_crs = 0;
};

namespace {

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

// Returns true if `text` starts with `prefix`.
bool StartsWith(std::string_view text, std::string_view prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

// The UTF-8 spaces a person may type between tokens, which are no
// separators: the no-break space, the spaces E2 80 80 to E2 80 8A, and the
// ideographic space. Returns the size of the one at the start of `text`, or
// 0 if there is none there.
size_t Utf8SpaceAt(std::string_view text) {
  if (StartsWith(text, "\xC2\xA0")) return 2;
  if (StartsWith(text, "\xE3\x80\x80")) return 3;
  if (text.size() >= 3 && StartsWith(text, "\xE2\x80") &&
      static_cast<unsigned char>(text[2]) <= 0x8A &&
      static_cast<unsigned char>(text[2]) >= 0x80) {
    return 3;
  }
  return 0;
}

}  // namespace

LineScanner::LineScanner(ByteSource* input, std::string path,
                         FindingSink* findings)
    // A check reads the file once: there is no other reading to compare.
    : reader_(input, LineReader::kBlockSize,
              findings == nullptr ? LineReader::Checksumming::kOn
                                  : LineReader::Checksumming::kOff),
      path_(std::move(path)) {
  if (findings != nullptr) {
    check_ = std::make_unique<CheckState>();
    place_ = check_.get();
    check_->sink = findings;
    check_->text.reserve(2048);
  }
}

LineScanner::~LineScanner() = default;

int64_t LineScanner::Column(const char* at) const {
  return check_->piece_column + (at - check_->piece.data()) + 1;
}

void LineScanner::Warn(WarningId id, int64_t line, int64_t column) {
  Emit(Finding::Severity::kWarning, id, line, column, check_->text);
}

void LineScanner::Note(int64_t line, int64_t column) {
  Emit(Finding::Severity::kNote, std::nullopt, line, column, check_->text);
}

void LineScanner::Emit(Finding::Severity severity, std::optional<WarningId> id,
                       int64_t line, int64_t column, std::string_view text) {
  CheckState& c = *check_;
  if (severity == Finding::Severity::kNote) {
    if (c.dropping || c.quiet) return;
  } else {
    // A UTF-16 file reads as nonsense: only its line-1 error, which says
    // so in its note, is worth reading.
    c.dropping =
        c.quiet || (c.utf16 && severity == Finding::Severity::kWarning);
    // A warning about the current line may be silenced by the line's remark
    // or by a remark line just before it.
    if (!c.dropping && severity == Finding::Severity::kWarning &&
        line == c.line && !c.at_end) {
      ReadLineAllowRemark();
      c.dropping = c.line_allowed.Has(*id);
    }
    if (c.dropping) return;
  }
  Finding finding;
  finding.severity = severity;
  finding.warning = id;
  finding.line = line;
  finding.column = column;
  finding.text = text;
  c.sink->Report(finding);
}

void LineScanner::ReadLineAllowRemark() {
  CheckState& c = *check_;
  if (c.line_allow_read) return;
  c.line_allow_read = true;
  // A data line's remark follows its number and its two names, after any
  // text that is no remark: it starts at a token that begins with ';' or
  // '#'.
  std::string_view line = Trim(c.piece);
  if (line.empty() || !IsDigit(line[0])) return;
  const char* pos = line.data();
  const char* end = pos + line.size();
  for (int token = 0; token < 3; ++token) NextToken(&pos, end);
  for (;;) {
    while (pos < end && IsDelimiter(*pos)) ++pos;
    if (pos == end) return;
    if (IsRemarkStart(*pos)) break;
    NextToken(&pos, end);
  }
  ReadAllowRemark(std::string_view(pos, static_cast<size_t>(end - pos)),
                  &c.line_allowed);
}

void LineScanner::KeepLineAllowRemark() {
  const CheckState& c = *check_;
  if (c.line_ended && c.pieces > 1) ReadLineAllowRemark();
}

void LineScanner::ReadAllowRemark(std::string_view remark, WarningSet* into) {
  CheckState& c = *check_;
  size_t at = 1;  // after the ';' or '#'
  auto skip_blanks = [&] {
    while (at < remark.size() && IsBlank(remark[at])) ++at;
  };
  skip_blanks();
  if (!StartsWith(remark.substr(at), "brixnel:")) return;
  at += 8;
  skip_blanks();
  if (!StartsWith(remark.substr(at), "allow=")) return;
  at += 6;
  // The list ends at the first blank or CR; its identifiers are separated
  // by commas.
  for (;;) {
    size_t end = at;
    while (end < remark.size() && remark[end] != ',' && !IsBlank(remark[end]) &&
           remark[end] != '\r') {
      ++end;
    }
    std::string_view name = remark.substr(at, end - at);
    if (const std::optional<WarningId> id = FindWarning(name)) {
      into->Add(*id);
    } else {
      c.allow_text = "\"";
      AppendOneLine(&c.allow_text, name);
      c.allow_text +=
          "\" in this allow remark is no warning; brixnel --help lists them";
      Emit(Finding::Severity::kWarning, WarningId::kUnknownAllow, c.line,
           Column(remark.data() + at), c.allow_text);
    }
    if (end >= remark.size() || remark[end] != ',') return;
    at = end + 1;
  }
}

void LineScanner::InspectRemark(std::string_view line) {
  ReadAllowRemark(line, &check_->next_allowed);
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
    Warn(WarningId::kLongLine, c.line, 1);
  }
  c.pieces = 0;
}

void LineScanner::ReportHeldCrs() {
  CheckState& c = *check_;
  const int64_t held =
      std::min<int64_t>(c.held_crs, static_cast<int64_t>(CheckState::kHeldCrs));
  for (int64_t i = 0; i < held; ++i) {
    c.text = "CR not followed by LF is kept as a byte of the line";
    Warn(WarningId::kLoneCr, c.line, c.held_cr_columns[i]);
  }
  if (c.held_crs > held) {
    c.text = "";
    AppendNumber(&c.text, c.held_crs - held);
    c.text += " more CRs not followed by LF on this line are not listed";
    Note(c.line, c.held_cr_columns[held - 1]);
  }
  c.held_crs = 0;
}

void LineScanner::InspectPieceFully(std::string_view piece) {
  CheckState& c = *check_;
  if (c.line_ended) {
    EndPhysicalLine();
    ++c.line;
    c.piece_column = 0;
    c.line_bytes = 0;
    c.line_allowed = WarningSet();
    c.line_allow_read = false;
    // A remark line's allow list is for the next data line.
    if (!c.next_allowed.empty()) {
      std::string_view line = Trim(piece);
      if (!line.empty() && IsDigit(line[0])) {
        c.line_allowed = c.next_allowed;
        c.next_allowed = WarningSet();
      }
    }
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
  if (line_number_ == 1 && piece.size() >= 2 &&
      (piece.compare(0, 2, "\xFF\xFE") == 0 ||
       piece.compare(0, 2, "\xFE\xFF") == 0)) {
    c.utf16 = true;
  }

  // Every CR the reader delivers is a lone one: a CR LF pair is a line end.
  // Those of line 1 wait for its end: a file without LF has them all.
  // The piece is looked at 32 bytes at a time, which the reader's slack
  // allows past its end: a call of memchr() for each line cost a tenth of
  // the check.
  const char* end = piece.data() + piece.size();
  for (const char* chunk = piece.data(); chunk < end; chunk += 32) {
    BRIXNEL_ASSERT(reader_.SlackReadable(chunk));
    uint32_t crs = ByteMask32(chunk, '\r');
    if (end - chunk < 32) crs &= (uint32_t{1} << (end - chunk)) - 1;
    for (; crs != 0; crs &= crs - 1) {
      const char* p = chunk + CountTrailingZeros(crs);
      if (c.line == 1) {
        if (c.held_crs < static_cast<int64_t>(CheckState::kHeldCrs)) {
          c.held_cr_columns[c.held_crs] = Column(p);
        }
        ++c.held_crs;
        continue;
      }
      c.text = "CR not followed by LF is kept as a byte of the line";
      Warn(WarningId::kLoneCr, c.line, Column(p));
    }
  }
  if (piece.size() < content) {
    c.text = "NUL byte ends the text of its line; the ";
    AppendNumber(&c.text, static_cast<int64_t>(content - piece.size() - 1));
    c.text += " bytes after it are not read";
    Warn(WarningId::kNulByte, c.line, Column(end));
  }
  if (c.line == 1 && c.line_ended && c.held_crs > 0) ReportHeldCrs();
}

void LineScanner::InspectHeader(std::string_view line, size_t close) {
  CheckState& c = *check_;
  c.header_seen = true;
  c.unchecked = false;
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
  Warn(WarningId::kHeaderText, c.line, Column(tail.data()));
}

void LineScanner::InspectOutsideLine(std::string_view line) {
  // Under a refused header, its one note has said it all.
  if (check_->unchecked) return;
  check_->text = "data line before the first section header is passed over";
  Warn(WarningId::kOutsideSection, check_->line, Column(line.data()));
}

void LineScanner::InspectName(std::string_view name) {
  CheckState& c = *check_;
  const std::string_view stored = name.substr(0, kNameFieldSize);
  // A remark mistaken for a name, or typed against one, is one mistake:
  // its length is no second finding.
  size_t remark = name.find_first_of(";#", 1);
  if (IsRemarkStart(name[0])) {
    c.text = "name ";
    AppendQuoted(&c.text, stored);
    c.text += " begins with '";
    c.text += name[0];
    c.text += "': it is read as a name, not as a remark";
    Warn(WarningId::kRemarkAsName, c.line, Column(name.data()));
    c.text = "a remark after a data line must follow its second name";
    Note(c.line, Column(name.data()));
  } else if (remark != std::string_view::npos) {
    c.text = "name ";
    AppendQuoted(&c.text, name);
    c.text += " holds '";
    c.text += name[remark];
    c.text += "': a remark needs a blank before it";
    Warn(WarningId::kRemarkInName, c.line, Column(name.data()));
  } else if (name.size() > kNameFieldSize) {
    c.text = "name ";
    AppendQuoted(&c.text, name);
    c.text += " has ";
    AppendNumber(&c.text, static_cast<int64_t>(name.size()));
    c.text += " bytes; only its first 9 are stored: ";
    AppendQuoted(&c.text, stored);
    Warn(WarningId::kLongName, c.line, Column(name.data()));
  } else if (name.size() == kNameFieldSize) {
    c.text = "name ";
    AppendQuoted(&c.text, name);
    c.text += " fills its 9-byte field, with no zero byte after it";
    Warn(WarningId::kFullName, c.line, Column(name.data()));
  }
  for (size_t at = 0; at < stored.size(); ++at) {
    auto b = static_cast<unsigned char>(stored[at]);
    if (!IsControl(b)) continue;
    c.text = "name ";
    AppendQuoted(&c.text, stored);
    c.text += " holds the control byte 0x";
    AppendHexByte(&c.text, b);
    Warn(WarningId::kControlByte, c.line, Column(stored.data() + at));
    break;
  }
  for (size_t at = 0; at < stored.size(); ++at) {
    auto b = static_cast<unsigned char>(stored[at]);
    if (b <= 0x7F) continue;
    c.text = "name ";
    AppendQuoted(&c.text, stored);
    c.text += " holds the byte 0x";
    AppendHexByte(&c.text, b);
    c.text +=
        ", above 0x7F: a reader may not take it, and a UTF-8 letter takes "
        "two or more of the 9 bytes";
    Warn(WarningId::kNonAscii, c.line, Column(stored.data() + at));
    break;
  }
}

bool LineScanner::SeenPlainAhead() const {
  BRIXNEL_ASSERT(check_ != nullptr);
  if (!reader_.Marked(text_.data())) return false;
#if defined(BRIXNEL_ASSERTS_ENABLED)
  // What a check would make of the line: nothing to split or report, in
  // any section.
  DataLine data;
  uint32_t head_delimiters = 0;
  size_t remark = 0;
  BRIXNEL_ASSERT(SplitDataLine(&data, &head_delimiters).ok() &&
                 IsPlainDataLine(text_, head_delimiters, &remark) &&
                 remark == std::string_view::npos &&
                 data.first != data.second && data.number >= 1 &&
                 data.number <= 65535);
#endif
  return true;
}

void LineScanner::InspectDataLine(const DataLine& data,
                                  uint32_t head_delimiters) {
  size_t plain_remark;
  BRIXNEL_ASSERT(reader_.SlackReadable(text_.data()));
  const bool plain = IsPlainDataLine(text_, head_delimiters, &plain_remark);
#if defined(BRIXNEL_ASSERTS_ENABLED)
  size_t bytewise_remark;
  BRIXNEL_ASSERT(plain == IsPlainDataLineBytewise(text_, &bytewise_remark) &&
                 (!plain || plain_remark == bytewise_remark));
#endif
  if (plain && data.first != data.second &&
      (kind_ != SectionKind::Switches ||
       (data.number <= 65535 && data.number != 0))) {
    // Its remark may still be an allow remark, with an unknown identifier.
    if (plain_remark != std::string_view::npos) ReadLineAllowRemark();
    return;
  }
  CheckState& c = *check_;
  ReadLineAllowRemark();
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
    Warn(WarningId::kNumberSuffix, c.line, Column(number.data()));
  }
  if (kind_ == SectionKind::Switches && (data.number & 0xFFFF) == 0) {
    c.text = "switch number ";
    AppendNumber(&c.text, data.number);
    c.text += data.number == 0 ? " is stored as 0"
                               : " is stored as 0, its low 16 bits";
    c.text += ": a reader that ends the table at number 0 stops there";
    Warn(WarningId::kSwitchNumberZero, c.line, Column(number.data()));
  } else if (kind_ == SectionKind::Switches && data.number > 65535) {
    c.text = "switch number ";
    AppendNumber(&c.text, data.number);
    c.text += " is stored as ";
    AppendNumber(&c.text, data.number & 0xFFFF);
    c.text += ", its low 16 bits";
    Warn(WarningId::kSwitchNumber, c.line, Column(number.data()));
  }

  std::string_view first = NextToken(&pos, end);
  InspectName(first);
  std::string_view second = NextToken(&pos, end);
  InspectName(second);
  const bool last_is_remark = IsRemarkStart(second[0]);
  if (data.first == data.second) {
    c.text = "the second name is the first, ";
    AppendQuoted(&c.text, second.substr(0, kNameFieldSize));
    c.text += kind_ == SectionKind::Switches
                  ? ": the switch looks the same in both states"
                  : ": the animation has one frame";
    Warn(WarningId::kSameNames, c.line, Column(second.data()));
  }

  while (pos < end && IsDelimiter(*pos)) ++pos;
  std::string_view rest(pos, static_cast<size_t>(end - pos));
  if (rest.empty() || last_is_remark || IsRemarkStart(rest[0])) return;
  if (rest.find_first_not_of(" \t,\r") == std::string_view::npos) return;
  c.text = "text after the second name is ignored: ";
  AppendQuoted(&c.text, rest);
  Warn(WarningId::kExtraTokens, c.line, Column(rest.data()));
  c.text = "start a remark with ';' or '#'";
  Note(c.line, Column(rest.data()));
}

void LineScanner::ReportError(const Error& error) {
  CheckState& c = *check_;
  c.error_seen = true;
  std::string_view line = Trim(c.piece);
  c.text = FormatMessage(error);
  Emit(Finding::Severity::kError, std::nullopt, c.line, Column(line.data()),
       c.text);

  if (c.pieces > 1) {
    c.text = "the line is longer than 254 bytes; from column ";
    AppendNumber(&c.text, c.piece_column + 1);
    c.text += " it is read as a line of its own";
    Note(c.line, c.piece_column + 1);
  }
  if (line_number_ == 1 && c.utf16) {
    c.text = "the file is UTF-16 (it starts with ";
    AppendHexByte(&c.text, static_cast<unsigned char>(c.piece[0]));
    c.text += ' ';
    AppendHexByte(&c.text, static_cast<unsigned char>(c.piece[1]));
    c.text += "); save it as UTF-8 or ANSI";
    Note(1, 1);
    c.quiet = true;
  }
  if (error.Is(MessageId::kNoNumber) &&
      line.compare(0, 3, "\xEF\xBB\xBF") == 0) {
    c.text =
        "the line starts with a UTF-8 byte-order mark, which is skipped only "
        "at the very start of the file";
    Note(c.line, Column(line.data()));
  }
  if (error.Is(MessageId::kMissingSecond) ||
      error.Is(MessageId::kMissingThird)) {
    for (size_t at = 0; at < line.size(); ++at) {
      const size_t size = Utf8SpaceAt(line.substr(at));
      if (size == 0) continue;
      c.text = "the line holds the UTF-8 ";
      c.text += size == 2 ? "no-break space" : "space";
      for (size_t i = 0; i < size; ++i) {
        c.text += ' ';
        AppendHexByte(&c.text, static_cast<unsigned char>(line[at + i]));
      }
      c.text += ", which separates no tokens: only blanks, tabs and commas do";
      Note(c.line, Column(line.data() + at));
      break;
    }
  }
  if (error.Is(MessageId::kBadSection)) ReportBadHeader(line);
  if (error.Is(MessageId::kUnclosedSection)) c.header_seen = true;
}

void LineScanner::ReportBadHeader(std::string_view line) {
  CheckState& c = *check_;
  c.header_seen = true;
  std::string_view name = line.substr(1, line.find(']') - 1);
  if (SectionKindOf(name) == SectionKind::Switches && c.switches_line > 0) {
    // A second [SWITCHES]: the section stays as it was.
    c.text = "the first [SWITCHES] header is here";
    Note(c.switches_line, c.switches_column);
    return;
  }
  // A header that is close to a section's name is most probably that
  // section: its lines are checked as that section's.
  SectionKind meant = SectionKindOf(Trim(name));
  if (meant != SectionKind::None) {
    c.text = "blanks inside the brackets make a bad header; write [";
    c.text.append(Trim(name).data(), Trim(name).size());
    c.text += ']';
  } else {
    meant = NearestSection(name);
    c.text = "did you mean [";
    c.text += meant == SectionKind::Switches ? "SWITCHES"
              : meant == SectionKind::Flats  ? "FLATS"
                                             : "TEXTURES";
    c.text += "]?";
  }
  if (meant == SectionKind::None) {
    c.text =
        "the data lines under it are not checked until the next accepted "
        "header";
  }
  Note(c.line, Column(line.data()));
  kind_ = meant;
  c.unchecked = meant == SectionKind::None;
}

void LineScanner::InspectEnd() {
  CheckState& c = *check_;
  // Where a 0x1A mark stands: after the last piece.
  int64_t line = c.line_ended ? c.line + 1 : c.line;
  int64_t column =
      c.line_ended ? 1 : c.piece_column + (c.raw_end - c.piece.data()) + 1;
  const bool cr_line_ends = c.held_crs >= 2;
  if (cr_line_ends) {
    // No LF at all, and CRs: the lines end with CR alone, and the whole
    // input is one line, read in pieces. One finding says so, in place of
    // a lone-cr for each line and a long-line for the file.
    c.text = "the lines end with CR alone (";
    AppendNumber(&c.text, c.held_crs);
    c.text +=
        " line ends) and never with LF, so the file is read as one line of ";
    AppendNumber(&c.text, c.line_bytes);
    c.text += " bytes; save it with LF or CR LF line ends";
    Warn(WarningId::kCrLineEnds, 1, c.held_cr_columns[0]);
    c.held_crs = 0;
    c.pieces = 0;
  } else if (c.held_crs > 0) {
    ReportHeldCrs();
  }
  EndPhysicalLine();
  c.line_ended = true;
  c.at_end = true;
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
      Warn(WarningId::kAfterEndMark, line, column);
    }
  }
  // A file of CR line ends is one line, so most likely without a header
  // too: the finding above says why.
  if (!c.header_seen && !c.error_seen && !cr_line_ends) {
    // At 1:1, so that editors show it.
    c.text =
        "no section header ([SWITCHES], [FLATS] or [TEXTURES]), so a run "
        "writes no table";
    Warn(WarningId::kNoTables, 1, 1);
  }
}

}  // namespace brixnel
