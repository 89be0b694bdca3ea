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

// The tests name each member of their set, as hand-written comparisons
// would: with a loop over the set the compiler no longer inlined the
// trimming on the scanner's path.
static_assert(sizeof kDelimiters == 3 && sizeof kBlanks == 2,
              "a test below for each member");

// True for a token delimiter.
constexpr bool IsDelimiter(char c) {
  return c == kDelimiters[0] || c == kDelimiters[1] || c == kDelimiters[2];
}
// True for a blank.
constexpr bool IsBlank(char c) { return c == kBlanks[0] || c == kBlanks[1]; }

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
