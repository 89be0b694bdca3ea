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

// The first three tokens of a line of fewer than 32 bytes, as bit masks
// (bit i: byte i), and the starts of the tokens after them.
struct ThreeTokens {
  uint64_t bits[3];
  uint64_t later_starts;
};

// Finds the first three tokens of the `n` bytes (n < 32) whose delimiters
// are `delimiters`; false if there are fewer.
BRIXNEL_ALWAYS_INLINE inline bool FindThreeTokens(uint64_t delimiters, size_t n,
                                                  ThreeTokens* found) {
  // Token bytes; bit 63 is never one (n < 32), so every token ends.
  const uint64_t tokens = ~delimiters & ((uint64_t{1} << n) - 1);
  uint64_t starts = tokens & ~(tokens << 1);
  uint64_t ends = ~tokens & (tokens << 1);  // the byte after each token
  // The next token's bytes, the lowest start bit to the lowest end bit
  // taken as numbers (no shift by a count).
  for (uint64_t& token : found->bits) {
    if (starts == 0) return false;
    const uint64_t start = starts & (0 - starts);
    const uint64_t end = ends & (0 - ends);
    starts ^= start;
    ends ^= end;
    token = end - start;
  }
  found->later_starts = starts;
  return true;
}

// IsPlainDataLineBytewise() for a line `text` of three tokens or more and
// fewer than 32 bytes, most of them, given its first three (`tokens`): the
// bytes' classes are taken 16 at a time as bit masks, and each token is a
// run of bits, so the look costs a few dozen instructions where a byte at a
// time cost some three hundred, half the check's time. Reads 32 bytes from
// text.data() on (the reader's slack allows 128).
BRIXNEL_ALWAYS_INLINE inline bool IsPlainWithTokens(std::string_view text,
                                                    const ThreeTokens& tokens,
                                                    size_t* remark) {
#if defined(__SSE2__)
  const char* p = text.data();
  const uint64_t non_digits = NonDigitMask16(p) | NonDigitMask16(p + 16) << 16;
  const uint64_t not_in_name =
      NotInPlainNameMask16(p) | NotInPlainNameMask16(p + 16) << 16;
  // A name longer than a name may be has its ninth byte in it.
  auto too_long = [](uint64_t token) {
    return (token & (token & (0 - token)) << (kNameFieldSize - 1)) != 0;
  };
  const uint64_t* bits = tokens.bits;
  *remark = std::string_view::npos;
  if ((non_digits & bits[0]) != 0 || too_long(bits[1]) || too_long(bits[2]) ||
      (not_in_name & (bits[1] | bits[2])) != 0) {
    return false;
  }
  if (tokens.later_starts != 0) {
    const size_t fourth =
        static_cast<size_t>(CountTrailingZeros(tokens.later_starts));
    if (p[fourth] != ';' && p[fourth] != '#') return false;
    *remark = fourth;
  }
  return true;
#else
  (void)tokens;  // the bytewise look finds the tokens itself
  return IsPlainDataLineBytewise(text, remark);
#endif
}

}  // namespace

bool IsPlainDataLine(std::string_view text, uint32_t head_delimiters,
                     size_t* remark) {
  // Lines of 32 bytes or more are few: the bytewise look takes them, and
  // the masks of the others need only the first 32 bytes. `head_delimiters`
  // comes from the split, which worked it out already (taking it from
  // there saved 5.7 % of the check's instructions).
  ThreeTokens tokens;
  if (text.size() < 32 &&
      FindThreeTokens(head_delimiters, text.size(), &tokens)) {
    return IsPlainWithTokens(text, tokens, remark);
  }
  return IsPlainDataLineBytewise(text, remark);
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
      // Three tokens and no remark: a plain line of fewer tokens, which
      // the split refuses, or of more, is not marked.
      ThreeTokens tokens;
      size_t remark;
      if (!FindThreeTokens(DelimiterMask32(p), n, &tokens) ||
          tokens.later_starts != 0 ||
          !IsPlainWithTokens(std::string_view(p, n), tokens, &remark)) {
        continue;
      }
      // The number's digits start the line; each name is a run of bits.
      const size_t digits =
          static_cast<size_t>(CountTrailingZeros(~tokens.bits[0]));
      if (digits > 5) continue;
      const uint32_t number =
          ParseDigits(LoadWord(p), static_cast<unsigned>(digits));
      if (number == 0 || number > 65535) continue;
      // Names of at most 8 bytes and no NUL (a plain line's), compared a
      // word at a time, the bytes after each taken as zeros.
      auto name = [p](uint64_t token) {
        const size_t at = static_cast<size_t>(CountTrailingZeros(token));
        const size_t length =
            static_cast<size_t>(CountTrailingZeros(~(token >> at)));
        return LoadWord(p + at) &
               (length < 8 ? (uint64_t{1} << (8 * length)) - 1 : ~uint64_t{0});
      };
      if (name(tokens.bits[1]) == name(tokens.bits[2])) continue;
      marks[start / 64] |= uint64_t{1} << (start % 64);
    }
  }
}

}  // namespace brixnel
