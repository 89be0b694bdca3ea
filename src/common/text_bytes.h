#ifndef BRIXNEL_COMMON_TEXT_BYTES_H_
#define BRIXNEL_COMMON_TEXT_BYTES_H_

#include <cstddef>
#include <string_view>

namespace brixnel {

// The two byte sets of a definition file's text, each stated here alone;
// the scanner, the check, the dump and the trimming all test against these.

// The bytes that separate the tokens of a data line.
constexpr char kDelimiters[] = {' ', '\t', ','};
// The bytes trimmed from the ends of a line: a CR, and other white space,
// are kept, since a CR that is not part of a line end belongs to the line.
// A different set from the delimiters: a comma is no blank.
constexpr char kBlanks[] = {' ', '\t'};

// True if `c` is one of `set`.
template <size_t kSize>
constexpr bool IsOneOf(const char (&set)[kSize], char c) {
  for (char member : set) {
    if (c == member) return true;
  }
  return false;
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
