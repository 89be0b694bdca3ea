#include "scanner/scanner.h"

#include <cstdint>
#include <cstring>

#include "scanner/byte_words.h"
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

// The fast split below handles lines of fewer than 64 bytes, all of whose
// delimiters fit one 64-bit mask; it reads up to 80 bytes from the line's
// start, which the reader allows.
static_assert(LineReader::kSlack >= 64 + 16, "the fast split reads 80 bytes");

namespace {

// Fills *field with the token of `size` bytes at `token` (size >= 1): its
// first 9 bytes, padded with zeros. Reads 9 bytes whatever the size.
inline void FillNameField(const char* token, size_t size, NameField* field) {
  uint64_t head = LoadWord(token);
  if (size < 8) head &= (uint64_t{1} << (8 * size)) - 1;
  StoreWord(field->data(), head);
  (*field)[8] = size > 8 ? token[8] : '\0';
}

}  // namespace

Status LineScanner::SplitDataLine(DataLine* out) const {
  const char* p = text_.data();
  const size_t n = text_.size();
  if (n >= 64) return SplitLongDataLine(out);

  // Bit i: byte i is a delimiter or lies past the end of the line. The
  // line starts with a digit and n < 64, so bit 0 is clear and bit 63 set.
  uint64_t delimiters = DelimiterMask32(p);
  if (n >= 32) delimiters |= uint64_t{DelimiterMask32(p + 32)} << 32;
  delimiters |= ~uint64_t{0} << n;

  // Token starts: clear bits after a set one (or at 0); token ends: set
  // bits after a clear one. They alternate, so the k-th of each bound the
  // k-th token, and each is found without waiting for the tokens before.
  uint64_t starts = ~delimiters & (delimiters << 1 | 1);
  uint64_t ends = delimiters & ~(delimiters << 1);

  // The number: the leading digits of the first token, [0, first_end).
  const unsigned first_end = CountTrailingZeros(ends);
  const uint64_t head = LoadWord(p);
  const uint64_t non_digits = NonDigitBytes(head);
  unsigned digits = non_digits != 0 ? CountTrailingZeros(non_digits) / 8 : 8;
  if (digits > first_end) digits = first_end;  // bytes past the line's end
  if (digits == 8 && first_end > 8) return SplitLongDataLine(out);

  starts &= starts - 1;
  ends &= ends - 1;
  if (starts == 0)
    return Error::AtLine(MessageId::kMissingSecond, line_number_);
  const unsigned second = CountTrailingZeros(starts);
  const unsigned second_end = CountTrailingZeros(ends);
  starts &= starts - 1;
  ends &= ends - 1;
  if (starts == 0) return Error::AtLine(MessageId::kMissingThird, line_number_);
  const unsigned third = CountTrailingZeros(starts);
  const unsigned third_end = CountTrailingZeros(ends);

  out->number = static_cast<int32_t>(ParseDigits(head, digits));
  FillNameField(p + second, second_end - second, &out->first);
  FillNameField(p + third, third_end - third, &out->second);
  return Status::Ok();
}

Status LineScanner::SplitLongDataLine(DataLine* out) const {
  const char* pos = text_.data();
  const char* end = pos + text_.size();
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
