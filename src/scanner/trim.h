#ifndef BRIXNEL_SCANNER_TRIM_H_
#define BRIXNEL_SCANNER_TRIM_H_

#include <string_view>

#include "common/text_bytes.h"
#include "scanner/byte_words.h"

namespace brixnel {

// The blanks are common/text_bytes.h's kBlanks.
//
// A run's loop trims nearly every line it reads, so the trims are always
// inlined, and make their views without substr(), whose range check the
// compiler does not see through. Left to its estimate, it called Trim()
// from the loop once the loop had grown by a few lines. As callgrind counts
// a run's instructions, 20 MB of remarks take 100.3 M this way (109.0 M
// before, and 112.2 M with Trim() called), and 20 MB of headers 839.8 M
// (868.3 M). On 100 MB of headers, on tmpfs: 414 and 412 ms against 422
// and 423 ms (two copies of each build, 15 alternating rounds).

// Returns `text` without its leading blanks.
BRIXNEL_ALWAYS_INLINE inline std::string_view LeftTrim(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  return std::string_view(text.data() + i, text.size() - i);
}

// Returns `text` without its trailing blanks; blanks only give "".
BRIXNEL_ALWAYS_INLINE inline std::string_view RightTrim(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && IsBlank(text[n - 1])) --n;
  return std::string_view(text.data(), n);
}

// Returns `text` without leading and trailing blanks.
BRIXNEL_ALWAYS_INLINE inline std::string_view Trim(std::string_view text) {
  return LeftTrim(RightTrim(text));
}

}  // namespace brixnel

#endif  // BRIXNEL_SCANNER_TRIM_H_
