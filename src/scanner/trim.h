#ifndef BRIXNEL_SCANNER_TRIM_H_
#define BRIXNEL_SCANNER_TRIM_H_

#include <string_view>

#include "common/text_bytes.h"

namespace brixnel {

// The blanks are common/text_bytes.h's kBlanks.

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
