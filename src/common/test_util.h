#ifndef BRIXNEL_COMMON_TEST_UTIL_H_
#define BRIXNEL_COMMON_TEST_UTIL_H_

// Helpers shared by the tests only.

#include <cstdlib>
#include <string>

namespace brixnel {

// Returns the bytes written in hex as "41 42 00" (blanks are ignored).
inline std::string Hex(const std::string& text) {
  std::string bytes;
  std::string digits;
  for (char c : text) {
    if (c == ' ' || c == '\n') continue;
    digits += c;
    if (digits.size() == 2) {
      bytes += static_cast<char>(std::strtoul(digits.c_str(), nullptr, 16));
      digits.clear();
    }
  }
  return bytes;
}

// Returns `bytes` in hex, for readable failure output.
inline std::string ToHex(const std::string& bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (unsigned char c : bytes) {
    if (!text.empty()) text += ' ';
    text += kDigits[c >> 4];
    text += kDigits[c & 15];
  }
  return text;
}

}  // namespace brixnel

#endif  // BRIXNEL_COMMON_TEST_UTIL_H_
