#ifndef BRIXNEL_SCANNER_BYTE_WORDS_H_
#define BRIXNEL_SCANNER_BYTE_WORDS_H_

#include <cstdint>
#include <cstring>

#include "common/invariant.h"
#include "common/text_bytes.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace brixnel {

// Byte tests on many bytes at a time. Word functions work in plain 64-bit
// arithmetic, on any machine; the 32-byte masks use the 16-byte vector
// compare where the compiler offers it (SSE2, which every x86-64 has) and
// the word functions elsewhere, with the same results. A word
// holds the bytes p[0..7] with p[0] in its low byte, whatever the machine's
// byte order. A "flag word" has the high bit of byte i set where byte i
// passes a test, and all other bits clear. These are the line reader's and
// the scanner's inner loops: every byte of the input goes through them.

constexpr uint64_t kLowBits = 0x0101010101010101u;
constexpr uint64_t kHighBits = 0x8080808080808080u;
constexpr uint64_t kLow7Bits = 0x7F7F7F7F7F7F7F7Fu;

// Marks a function that a hot loop must have inlined, however large the
// compilers find the loop: the scanner's split and the byte tests it uses.
#if defined(__GNUC__)
#define BRIXNEL_ALWAYS_INLINE __attribute__((always_inline))
#else
#define BRIXNEL_ALWAYS_INLINE
#endif
// Keeps a function out of line, a function of its own: one a profile should
// show apart, or the rare way out of a quick one.
#if defined(__GNUC__)
#define BRIXNEL_NOINLINE __attribute__((noinline))
#else
#define BRIXNEL_NOINLINE
#endif

// Returns the eight bytes at p as a word, p[0] in the low byte.
inline uint64_t LoadWord(const char* p) {
  uint64_t word;
  std::memcpy(&word, p, sizeof word);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  return word;
}

// Stores `word` as eight bytes at p, its low byte at p[0].
inline void StoreWord(char* p, uint64_t word) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
  word = __builtin_bswap64(word);
#endif
  std::memcpy(p, &word, sizeof word);
}

// Returns the number of low zero bits of `x`, which is not 0. The counts
// are added to pointers on the scanner's longest chains of dependent
// instructions, and GCC spends one more instruction there widening the
// builtin's int; so on x86-64 the instruction is written out, with its
// 64-bit result: F3 0F BC, the count of trailing zeros, which processors
// without that instruction run as a bit scan, giving the same for x != 0.
// Measured against the builtin in one alternating run of 11 rounds: 3 %
// fewer instructions on a mixed file, and a file of headers only 22 %
// faster (the same build against itself: within 0.4 %).
inline uint64_t CountTrailingZeros(uint64_t x) {
#if defined(__GNUC__) && defined(__x86_64__)
  uint64_t n;
  __asm__("rep bsfq %1, %0" : "=r"(n) : "r"(x) : "cc");
  return n;
#elif defined(__GNUC__)
  return static_cast<uint64_t>(__builtin_ctzll(x));
#else
  uint64_t n = 0;
  while ((x & 1) == 0) x >>= 1, ++n;
  return n;
#endif
}

// Returns the flags of the zero bytes of `x`.
inline uint64_t ZeroBytes(uint64_t x) {
  return ~(((x & kLow7Bits) + kLow7Bits) | x) & kHighBits;
}

// True if every byte of `set` is below 0x80, as the word tests need.
template <size_t kSize>
constexpr bool AllAscii(const char (&set)[kSize]) {
  for (char c : set) {
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  }
  return true;
}
static_assert(AllAscii(kDelimiters), "the delimiters are ASCII bytes");
// The tests below compare with each delimiter in turn, written out: a loop
// over the set costs the quick split a fifth more instructions in a run.
static_assert(sizeof kDelimiters == 3, "three delimiters, three compares");

// Returns the flags of the bytes of `word` that separate tokens (the
// kDelimiters of common/text_bytes.h). For a pattern byte c below 0x80,
// (b & 0x7F) ^ c is 0 exactly when b's low seven bits are c's, and adding
// 0x7F sets the high bit of every other byte without carrying into the
// next; the byte's own high bit rules out b >= 0x80.
inline uint64_t DelimiterBytes(uint64_t word) {
  const uint64_t low7 = word & kLow7Bits;
  auto others = [low7](char delimiter) {
    return (low7 ^ (kLowBits * static_cast<unsigned char>(delimiter))) +
           kLow7Bits;
  };
  return ~((others(kDelimiters[0]) & others(kDelimiters[1]) &
            others(kDelimiters[2])) |
           word) &
         kHighBits;
}

// Returns the flags of the bytes of `word` that are not ASCII digits: those
// whose high nibble is not 3, or whose low nibble is 10 or more (adding 6
// carries it into bit 4).
inline uint64_t NonDigitBytes(uint64_t word) {
  const uint64_t high = (word & 0xF0F0F0F0F0F0F0F0u) ^ (kLowBits * 0x30);
  const uint64_t low =
      ((word & 0x0F0F0F0F0F0F0F0Fu) + kLowBits * 6) & 0xF0F0F0F0F0F0F0F0u;
  return ~ZeroBytes(high | low) & kHighBits;
}

// Returns the flags of `flags` gathered into eight bits: bit i for byte i.
// The multiplier places byte i's bit at bit 56 + i; no two partial products
// meet, so nothing carries.
inline unsigned GatherFlags(uint64_t flags) {
  return static_cast<unsigned>(((flags >> 7) * 0x0102040810204080u) >> 56);
}

// Returns the value of the decimal digits in the low `count` bytes of `word`
// (1 <= count <= 8), the first one most significant. The digits move to the
// top, so that zero bytes stand in for leading zeros; then neighbouring
// digits, pairs and quadruples are combined in one multiplication each.
inline uint32_t ParseDigits(uint64_t word, unsigned count) {
  BRIXNEL_ASSERT(count >= 1 && count <= 8);
  uint64_t v = (word - kLowBits * '0') << (8 * (8 - count));
  v = (v * 10 + (v >> 8)) & 0x00FF00FF00FF00FFu;
  v = (v * 100 + (v >> 16)) & 0x0000FFFF0000FFFFu;
  v = (v * 10000 + (v >> 32)) & 0xFFFFFFFFu;
  return static_cast<uint32_t>(v);
}

// Returns bit i set where byte i of the 32 bytes at p equals `c`, a word at
// a time.
inline uint32_t ByteMask32Words(const char* p, char c) {
  uint32_t mask = 0;
  for (int word = 0; word < 4; ++word) {
    uint64_t flags = ZeroBytes(LoadWord(p + 8 * word) ^
                               (kLowBits * static_cast<unsigned char>(c)));
    mask |= static_cast<uint32_t>(GatherFlags(flags)) << (8 * word);
  }
  return mask;
}

// Returns bit i set where byte i of the 32 bytes at p is a delimiter, a word
// at a time.
inline uint32_t DelimiterMask32Words(const char* p) {
  uint32_t mask = 0;
  for (int word = 0; word < 4; ++word) {
    mask |= static_cast<uint32_t>(
                GatherFlags(DelimiterBytes(LoadWord(p + 8 * word))))
            << (8 * word);
  }
  return mask;
}

// Returns bit i set where byte i of the 16 bytes at p is not an ASCII
// digit, a word at a time.
inline uint32_t NonDigitMask16Words(const char* p) {
  return GatherFlags(NonDigitBytes(LoadWord(p))) |
         GatherFlags(NonDigitBytes(LoadWord(p + 8))) << 8;
}

#if defined(__SSE2__)
// Returns bit i set where byte i of the 16 bytes `v` is set in `hits`.
inline uint32_t VectorMask(__m128i hits) {
  return static_cast<uint32_t>(_mm_movemask_epi8(hits));
}
#endif

// Returns bit i set where byte i of the 32 bytes at p equals `c`.
inline uint32_t ByteMask32(const char* p, char c) {
#if defined(__SSE2__)
  const __m128i lo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  const __m128i hi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
  const __m128i pattern = _mm_set1_epi8(c);
  return VectorMask(_mm_cmpeq_epi8(lo, pattern)) |
         VectorMask(_mm_cmpeq_epi8(hi, pattern)) << 16;
#else
  return ByteMask32Words(p, c);
#endif
}

// Returns bit i set where byte i of the 32 bytes at p is a delimiter.
BRIXNEL_ALWAYS_INLINE inline uint32_t DelimiterMask32(const char* p) {
#if defined(__SSE2__)
  const __m128i first = _mm_set1_epi8(kDelimiters[0]);
  const __m128i second = _mm_set1_epi8(kDelimiters[1]);
  const __m128i third = _mm_set1_epi8(kDelimiters[2]);
  auto delimiters = [&](const char* at) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return VectorMask(_mm_or_si128(
        _mm_or_si128(_mm_cmpeq_epi8(v, first), _mm_cmpeq_epi8(v, second)),
        _mm_cmpeq_epi8(v, third)));
  };
  return delimiters(p) | delimiters(p + 16) << 16;
#else
  return DelimiterMask32Words(p);
#endif
}

// Returns bit i set where byte i of the 16 bytes at p is not an ASCII digit.
BRIXNEL_ALWAYS_INLINE inline uint32_t NonDigitMask16(const char* p) {
#if defined(__SSE2__)
  // b - '0' is below 10, taken unsigned, exactly for the digits: the bytes
  // for which max(b - '0', 10) is b - '0' are the others.
  const __m128i v = _mm_sub_epi8(
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
  return VectorMask(_mm_cmpeq_epi8(_mm_max_epu8(v, _mm_set1_epi8(10)), v));
#else
  return NonDigitMask16Words(p);
#endif
}

#if defined(__SSE2__)
// Returns bit i set where byte i of the 16 bytes at p may not stand in a
// name that needs no closer look: a control byte other than CR (below 0x20,
// or 0x7F), ';', '#', or a byte above 0x7F. Taken as signed, the bytes
// above 0x7F are negative, so one compare finds them with the low control
// bytes.
BRIXNEL_ALWAYS_INLINE inline uint32_t NotInPlainNameMask16(const char* p) {
  const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  __m128i hits = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8('\r')),
                                  _mm_cmplt_epi8(v, _mm_set1_epi8(0x20)));
  hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8(0x7F)));
  hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8(';')));
  hits = _mm_or_si128(hits, _mm_cmpeq_epi8(v, _mm_set1_epi8('#')));
  return VectorMask(hits);
}
#endif

}  // namespace brixnel

#endif  // BRIXNEL_SCANNER_BYTE_WORDS_H_
