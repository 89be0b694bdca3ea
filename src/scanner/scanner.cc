#include "scanner/scanner.h"

#include <cstdint>
#include <cstring>

#include "scanner/trim.h"

namespace brixnel {
namespace {

inline bool IsDelimiter(char c) { return c == ' ' || c == '\t' || c == ','; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns the next token of `text` at or after *pos and moves *pos past it;
// returns "" when only delimiters remain.
std::string_view NextToken(std::string_view text, size_t* pos) {
  size_t i = *pos;
  while (i < text.size() && IsDelimiter(text[i])) ++i;
  size_t begin = i;
  while (i < text.size() && !IsDelimiter(text[i])) ++i;
  *pos = i;
  return text.substr(begin, i - begin);
}

}  // namespace

LineScanner::LineScanner(ByteSource* input, std::string path)
    : reader_(input), path_(std::move(path)) {
  section_.reserve(LineReader::kMaxPiece);
}

LineScanner::Result LineScanner::Fail(MessageId id) {
  error_ = Error::AtLine(id, line_number_);
  return Result::kError;
}

LineScanner::Result LineScanner::Next() {
  std::string_view piece;
  for (;;) {
    LineReader::Result read = reader_.Next(&piece);
    if (read == LineReader::Result::kEnd) return Result::kEnd;
    if (read == LineReader::Result::kError) {
      error_ = Error::About(MessageId::kErrorReading, path_);
      return Result::kError;
    }
    ++line_number_;

    // The text of a piece ends at a NUL byte, as a C text does.
    if (const void* nul = std::memchr(piece.data(), '\0', piece.size())) {
      piece = piece.substr(
          0, static_cast<size_t>(static_cast<const char*>(nul) - piece.data()));
    }
    std::string_view line = Trim(piece);

    if (!line.empty() && line[0] == '[') {
      size_t close = line.find(']');
      if (close == std::string_view::npos) {
        return Fail(MessageId::kUnclosedSection);
      }
      section_.assign(line.data() + 1, close - 1);
      kind_ = SectionKindOf(section_);
      if (kind_ == SectionKind::None) return Fail(MessageId::kBadSection);
      if (kind_ == SectionKind::Switches) {
        if (switches_seen_) return Fail(MessageId::kBadSection);
        switches_seen_ = true;
      }
      return Result::kHeader;
    }
    if (line.empty() || line[0] == '\r' || line[0] == '#' || line[0] == ';') {
      continue;
    }
    if (!IsDigit(line[0])) return Fail(MessageId::kNoNumber);
    text_ = line;
    return Result::kDataLine;
  }
}

Status LineScanner::SplitDataLine(std::string_view text, DataLine* out) const {
  size_t pos = 0;
  std::string_view first = NextToken(text, &pos);
  int64_t number = 0;
  for (size_t i = 0; i < first.size() && IsDigit(first[i]); ++i) {
    number = number * 10 + (first[i] - '0');
    if (number > INT32_MAX) {
      return Error::AtLine(MessageId::kNumberRange, line_number_);
    }
  }
  std::string_view second = NextToken(text, &pos);
  if (second.empty()) {
    return Error::AtLine(MessageId::kMissingSecond, line_number_);
  }
  std::string_view third = NextToken(text, &pos);
  if (third.empty()) {
    return Error::AtLine(MessageId::kMissingThird, line_number_);
  }
  out->number = static_cast<int32_t>(number);
  out->first = MakeNameField(second);
  out->second = MakeNameField(third);
  return Status::Ok();
}

}  // namespace brixnel
