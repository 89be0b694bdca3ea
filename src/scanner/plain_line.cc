#include "scanner/plain_line.h"

#include <algorithm>

#include "common/name_field.h"
#include "common/text_bytes.h"
#include "scanner/byte_words.h"

namespace brixnel {
namespace {

// Byte classes for the quick look at a data line: every data line of a
// check passes through it, and most have nothing to report.
enum : uint8_t {
  kDelim = 1,
  kNonDigit = 2,
  kControl = 4,
  kRemark = 8,
  kHigh = 16,
};
struct ClassTable {
  uint8_t of[256] = {};
  constexpr ClassTable() {
    for (int b = 0; b < 256; ++b) {
      uint8_t c = 0;
      if (IsDelimiter(static_cast<char>(b))) c |= kDelim;
      if (b < '0' || b > '9') c |= kNonDigit;
      if ((b < 0x20 && b != '\r') || b == 0x7F) c |= kControl;
      if (b == ';' || b == '#') c |= kRemark;
      if (b > 0x7F) c |= kHigh;
      of[b] = c;
    }
  }
};
constexpr ClassTable kClasses;

}  // namespace

bool IsPlainDataLineBytewise(std::string_view text, size_t* remark) {
  constexpr uint8_t kNotInName = kControl | kRemark | kHigh;
  int token = 0;
  size_t length = 0;
  bool inside = false;
  *remark = std::string_view::npos;
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t cls = kClasses.of[static_cast<unsigned char>(text[i])];
    if (cls & kDelim) {
      inside = false;
      continue;
    }
    if (!inside) {
      inside = true;
      length = 0;
      if (++token > 3) {
        if ((cls & kRemark) == 0) return false;
        *remark = i;
        return true;
      }
    }
    ++length;
    if (token == 1 ? (cls & kNonDigit) != 0
                   : length >= kNameFieldSize || (cls & kNotInName) != 0) {
      return false;
    }
  }
  return true;
}

namespace {

// IsPlainDataLineBytewise() for a line of three tokens or more and fewer
// than 32 bytes, most of them: the bytes' classes are taken 16 at a time as
// bit masks, and each token is a run of bits, so the look costs a few dozen
// instructions where a byte at a time cost some three hundred, half the
// check's time. Reads 32 bytes from text.data() on (the reader's slack
// allows 128). `head_delimiters` is the mask of the delimiters among them,
// which the split worked out already (taking it from there saved 5.7 % of
// the check's instructions).
// Inlined into the marking of lines, which calls it for nearly every line
// it reads.
BRIXNEL_ALWAYS_INLINE inline bool QuickIsPlainDataLine(std::string_view text,
                                                       uint32_t head_delimiters,
                                                       size_t* remark) {
#if defined(__SSE2__)
  const size_t n = text.size();
  // Lines of 32 bytes or more are few: the bytewise look takes them, and
  // the masks of the others need only the first 32 bytes.
  if (n < 32) {
    const char* p = text.data();
    const uint64_t delimiters = head_delimiters;
    const uint64_t non_digits = NonDigitMask16(p) | NonDigitMask16(p + 16)
                                                        << 16;
    const uint64_t not_in_name =
        NotInPlainNameMask16(p) | NotInPlainNameMask16(p + 16) << 16;
    // Token bytes; bit 63 is never one (n < 32), so every token ends.
    const uint64_t tokens = ~delimiters & ((uint64_t{1} << n) - 1);
    uint64_t starts = tokens & ~(tokens << 1);
    uint64_t ends = ~tokens & (tokens << 1);  // the byte after each token
    // The next token's bytes, the lowest start bit to the lowest end bit
    // taken as numbers (no shift by a count), and whether it is longer than
    // a name may be: its ninth byte is in it.
    uint64_t bits[3];
    bool too_long = false;
    for (uint64_t& token : bits) {
      if (starts == 0) return IsPlainDataLineBytewise(text, remark);
      const uint64_t start = starts & (0 - starts);
      const uint64_t end = ends & (0 - ends);
      starts ^= start;
      ends ^= end;
      token = end - start;
      if (&token != &bits[0]) {
        too_long |= (token & start << (kNameFieldSize - 1)) != 0;
      }
    }
    *remark = std::string_view::npos;
    if ((non_digits & bits[0]) != 0 || too_long ||
        (not_in_name & (bits[1] | bits[2])) != 0) {
      return false;
    }
    if (starts != 0) {
      const size_t fourth = CountTrailingZeros(starts);
      if (p[fourth] != ';' && p[fourth] != '#') return false;
      *remark = fourth;
    }
    return true;
  }
#else
  (void)head_delimiters;  // the bytewise look works the delimiters out
#endif
  return IsPlainDataLineBytewise(text, remark);
}

}  // namespace

bool IsPlainDataLine(std::string_view text, uint32_t head_delimiters,
                     size_t* remark) {
  return QuickIsPlainDataLine(text, head_delimiters, remark);
}

void MarkPlainDataLines(const char* bytes, size_t size, uint64_t* marks) {
  std::fill_n(marks, (size + 63) / 64, uint64_t{0});
  // Line ends are taken a 64-byte chunk at a time; a line between two of
  // them is looked at if it starts early enough for the 64 bytes the quick
  // look may read.
  size_t last_lf = SIZE_MAX;
  for (size_t chunk = 0; chunk + 64 <= size; chunk += 64) {
    uint64_t lfs = ByteMask32(bytes + chunk, '\n') |
                   uint64_t{ByteMask32(bytes + chunk + 32, '\n')} << 32;
    for (; lfs != 0; lfs &= lfs - 1) {
      const size_t lf = chunk + static_cast<size_t>(CountTrailingZeros(lfs));
      const size_t start = last_lf + 1;
      last_lf = lf;
      if (start == 0 || start + 64 > size) continue;  // no LF before it
      const size_t raw = lf - start;
      const char* p = bytes + start;
      if (raw == 0 || raw >= 32 || p[0] < '0' || p[0] > '9') continue;
      size_t n = p[raw - 1] == '\r' ? raw - 1 : raw;
      while (IsBlank(p[n - 1])) --n;  // p[0] is a digit: no blank
      const uint32_t delimiters = DelimiterMask32(p);
      size_t remark;
      if (!QuickIsPlainDataLine(std::string_view(p, n), delimiters, &remark) ||
          remark != std::string_view::npos) {
        continue;
      }
      // Three tokens, the first of digits only: each is a run of token
      // bytes, which ends at the first byte that is none.
      const uint64_t tokens = ~uint64_t{delimiters} & ((uint64_t{1} << n) - 1);
      auto size_at = [tokens](size_t at) {
        return static_cast<size_t>(CountTrailingZeros(~(tokens >> at)));
      };
      const size_t digits = size_at(0);
      if (digits > 5) continue;
      const uint32_t number =
          ParseDigits(LoadWord(p), static_cast<unsigned>(digits));
      if (number == 0 || number > 65535) continue;
      // A plain line may have fewer than three tokens, which the split
      // refuses; it has no more, as it has no remark.
      uint64_t starts = tokens & ~(tokens << 1);
      starts &= starts - 1;
      if (starts == 0) continue;
      const size_t first = static_cast<size_t>(CountTrailingZeros(starts));
      starts &= starts - 1;
      if (starts == 0) continue;
      const size_t second = static_cast<size_t>(CountTrailingZeros(starts));
      // Names of at most 8 bytes and no NUL (a plain line's), compared a
      // word at a time, the bytes after each taken as zeros.
      auto name_at = [p, &size_at](size_t at) {
        const size_t length = size_at(at);
        return LoadWord(p + at) &
               (length < 8 ? (uint64_t{1} << (8 * length)) - 1 : ~uint64_t{0});
      };
      if (name_at(first) == name_at(second)) continue;
      marks[start / 64] |= uint64_t{1} << (start % 64);
    }
  }
}

}  // namespace brixnel
