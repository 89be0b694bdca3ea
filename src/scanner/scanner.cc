#include "scanner/scanner.h"

#include <cstdint>

#include "scanner/trim.h"

namespace brixnel {
namespace {

// Token delimiters: space, tab and comma, looked up in one table because
// every byte of every data line passes through this test.
struct DelimiterTable {
  bool is[256] = {};
  constexpr DelimiterTable() {
    is[static_cast<unsigned char>(' ')] = true;
    is[static_cast<unsigned char>('\t')] = true;
    is[static_cast<unsigned char>(',')] = true;
  }
};
constexpr DelimiterTable kDelimiters;

inline bool IsDelimiter(char c) {
  return kDelimiters.is[static_cast<unsigned char>(c)];
}
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns the next token in [*pos, end) and moves *pos past it; returns an
// empty token when only delimiters remain.
inline std::string_view NextToken(const char** pos, const char* end) {
  const char* p = *pos;
  while (p < end && IsDelimiter(*p)) ++p;
  const char* begin = p;
  while (p < end && !IsDelimiter(*p)) ++p;
  *pos = p;
  return std::string_view(begin, static_cast<size_t>(p - begin));
}

}  // namespace

LineScanner::Result LineScanner::Fail(MessageId id) {
  error_ = Error::AtLine(id, line_number_);
  return Result::kError;
}

LineScanner::Result LineScanner::Next() {
  std::string_view piece;
  for (;;) {
    LineReader::Result read = reader_.Next(&piece);
    if (read == LineReader::Result::kEnd) {
      if (check_) InspectEnd();
      return Result::kEnd;
    }
    if (read == LineReader::Result::kError) {
      error_ = Error::About(MessageId::kErrorReading, path_);
      return Result::kError;
    }
    ++line_number_;
    if (check_) InspectPiece(piece);

    std::string_view line = Trim(piece);

    if (!line.empty() && line[0] == '[') {
      size_t close = line.find(']');
      if (close == std::string_view::npos) {
        return Fail(MessageId::kUnclosedSection);
      }
      // A bad header leaves the section as it was, for a check that goes on.
      std::string_view name = line.substr(1, close - 1);
      SectionKind kind = SectionKindOf(name);
      if (kind == SectionKind::None) return Fail(MessageId::kBadSection);
      if (kind == SectionKind::Switches) {
        if (switches_seen_) return Fail(MessageId::kBadSection);
        switches_seen_ = true;
      }
      section_.assign(name.data(), name.size());
      kind_ = kind;
      if (check_) InspectHeader(line, close);
      return Result::kHeader;
    }
    if (line.empty() || line[0] == '\r' || line[0] == '#' || line[0] == ';') {
      continue;
    }
    if (!IsDigit(line[0])) return Fail(MessageId::kNoNumber);
    if (check_ && kind_ == SectionKind::None) InspectOutsideLine(line);
    text_ = line;
    return Result::kDataLine;
  }
}

Status LineScanner::SplitDataLine(std::string_view text, DataLine* out) const {
  const char* pos = text.data();
  const char* end = pos + text.size();
  std::string_view first = NextToken(&pos, end);
  int64_t number = 0;
  for (char c : first) {
    if (!IsDigit(c)) break;
    number = number * 10 + (c - '0');
    if (number > INT32_MAX) {
      return Error::AtLine(MessageId::kNumberRange, line_number_);
    }
  }
  std::string_view second = NextToken(&pos, end);
  if (second.empty()) {
    return Error::AtLine(MessageId::kMissingSecond, line_number_);
  }
  std::string_view third = NextToken(&pos, end);
  if (third.empty()) {
    return Error::AtLine(MessageId::kMissingThird, line_number_);
  }
  out->number = static_cast<int32_t>(number);
  out->first = MakeNameField(second);
  out->second = MakeNameField(third);
  return Status::Ok();
}

}  // namespace brixnel
