#ifndef BRIXNEL_COMMON_TEXT_BYTES_H_
#define BRIXNEL_COMMON_TEXT_BYTES_H_

#include <cstddef>
#include <string_view>
#include <utility>

namespace brixnel {

// The two byte sets of a definition file's text, each stated here alone;
// the scanner, the check, the dump and the trimming all test against these.

// The bytes that separate the tokens of a data line.
constexpr char kDelimiters[] = {' ', '\t', ','};
// The bytes trimmed from the ends of a line: a CR, and other white space,
// are kept, since a CR that is not part of a line end belongs to the line.
// A different set from the delimiters: a comma is no blank.
constexpr char kBlanks[] = {' ', '\t'};

// True if `c` is one of `set`. Written out as one comparison per member,
// as by hand: a loop over the set made the trimming too large for the
// compiler to inline on the scanner's path.
template <size_t kSize, size_t... kIndex>
constexpr bool IsOneOf(const char (&set)[kSize], char c,
                       std::index_sequence<kIndex...>) {
  return ((c == set[kIndex]) || ...);
}
template <size_t kSize>
constexpr bool IsOneOf(const char (&set)[kSize], char c) {
  return IsOneOf(set, c, std::make_index_sequence<kSize>());
}

// True for a token delimiter.
constexpr bool IsDelimiter(char c) { return IsOneOf(kDelimiters, c); }
// True for a blank.
constexpr bool IsBlank(char c) { return IsOneOf(kBlanks, c); }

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

}  // namespace brixnel

#endif  // BRIXNEL_COMMON_TEXT_BYTES_H_
