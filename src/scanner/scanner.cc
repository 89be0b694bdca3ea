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

void LineScanner::ReportDataLinesOf(const bool (&reported)[4]) {
  std::memcpy(reported_, reported, sizeof reported_);
  skip_data_ = !reported_[static_cast<int>(kind_)];
}

LineScanner::Result LineScanner::Fail(MessageId id) {
  error_ = Error::AtLine(id, line_number_);
  return Result::kError;
}

template <bool kCheck>
LineScanner::Result LineScanner::Scan() {
  std::string_view piece;
  for (;;) {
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
    // the right trim, so that loop needs no bound.
    if (!piece.empty() && IsDigit(piece[0])) {
      if (!kCheck && skip_data_) continue;
      const char* p = piece.data();
      size_t n = piece.size();
      while (IsBlank(p[n - 1])) --n;
      text_ = std::string_view(p, n);
      if (kCheck && kind_ == SectionKind::None) InspectOutsideLine(text_);
      return Result::kDataLine;
    }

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
      skip_data_ = !reported_[static_cast<int>(kind)];
      if (kCheck) InspectHeader(line, close);
      return Result::kHeader;
    }
    if (line.empty() || line[0] == '\r' || line[0] == '#' || line[0] == ';') {
      continue;
    }
    if (!IsDigit(line[0])) return Fail(MessageId::kNoNumber);
    if (!kCheck && skip_data_) continue;
    if (kCheck && kind_ == SectionKind::None) InspectOutsideLine(line);
    text_ = line;
    return Result::kDataLine;
  }
}

template LineScanner::Result LineScanner::Scan<true>();
template LineScanner::Result LineScanner::Scan<false>();

// The fast split below handles lines of fewer than 64 bytes, all of whose
// delimiters fit one 64-bit mask; it reads up to 80 bytes from the line's
// start, which the reader allows.
static_assert(LineReader::kSlack >= 64 + 16, "the fast split reads 80 bytes");

namespace {

// Fills *field with the token of `size` bytes at `token` (size >= 1): its
// first 9 bytes, padded with zeros. Reads 9 bytes whatever the size. The
// masks are worked out from the size rather than looked up, which keeps
// the wait for the size short.
inline void FillNameField(const char* token, size_t size, NameField* field) {
  const uint64_t head_mask =
      size < 8 ? (uint64_t{1} << (8 * size)) - 1 : ~uint64_t{0};
  StoreWord(field->data(), LoadWord(token) & head_mask);
  (*field)[8] = static_cast<char>(token[8] & -static_cast<int>(size > 8));
}

}  // namespace

Status LineScanner::SplitDataLine(DataLine* out) const {
  const char* p = text_.data();
  const size_t n = text_.size();
  if (n >= 64) return SplitLongDataLine(out);

  // Bit i: byte i is a delimiter or lies past the end of the line. The
  // line starts with a digit and n < 64, so bit 0 is clear and bit 63 set.
  const uint64_t past_end = ~uint64_t{0} << n;
  uint64_t delimiters = DelimiterMask32(p);
  if (n >= 32) delimiters |= uint64_t{DelimiterMask32(p + 32)} << 32;
  delimiters |= past_end;

  // The number: the leading digits of the first token, which end at its
  // first non-digit (a delimiter is one) or at the end of the line. Most
  // numbers have one or two digits: those are read straight from the bytes,
  // without waiting for the count of digits. More than 8 may be out of
  // range: the long split checks them.
  const unsigned d0 = static_cast<unsigned char>(p[0] - '0');
  const unsigned d1 = static_cast<unsigned char>(p[1] - '0');
  const unsigned d2 = static_cast<unsigned char>(p[2] - '0');
  const bool two_digits = n > 1 && d1 < 10;
  uint32_t number = two_digits ? d0 * 10 + d1 : d0;
  if (two_digits && n > 2 && d2 < 10) {
    const unsigned digits = CountTrailingZeros(uint64_t{NonDigitMask16(p)} |
                                               uint64_t{1} << 16 | past_end);
    if (digits > 8) return SplitLongDataLine(out);
    number = ParseDigits(LoadWord(p), digits);
  }

  // Token starts: clear bits after a set one (or at 0); token ends: set
  // bits after a clear one. They alternate, so the k-th of each bound the
  // k-th token, and each is found without waiting for the tokens before.
  uint64_t starts = ~delimiters & (delimiters << 1 | 1);
  uint64_t ends = delimiters & ~(delimiters << 1);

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

  out->number = static_cast<int32_t>(number);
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
