#ifndef BRIXNEL_SCANNER_TRIM_H_
#define BRIXNEL_SCANNER_TRIM_H_

#include <string_view>

namespace brixnel {

// Blanks are spaces and tabs only; CR and other white space are kept, since a
// CR that is not part of a line end belongs to the line.
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Returns `text` without its leading blanks.
inline std::string_view LeftTrim(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return text.substr(i);
}

// Returns `text` without its trailing blanks; blanks only give "".
inline std::string_view RightTrim(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && IsBlank(text[n - 1])) --n;
  return text.substr(0, n);
}

// Returns `text` without leading and trailing blanks.
inline std::string_view Trim(std::string_view text) {
  return LeftTrim(RightTrim(text));
}

}  // namespace brixnel

#endif  // BRIXNEL_SCANNER_TRIM_H_
