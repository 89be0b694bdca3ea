#ifndef BRIXNEL_TESTS_TEST_UTIL_H_
#define BRIXNEL_TESTS_TEST_UTIL_H_

// Helpers shared by the tests only.

#include <cstdlib>
#include <string>

#include "common/error.h"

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
  for (char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (!text.empty()) text += ' ';
    text += kDigits[c >> 4];
    text += kDigits[c & 15];
  }
  return text;
}

// Returns the message of `status` without its line end; "" for a success.
inline std::string MessageOf(const Status& status) {
  if (status.ok()) return "";
  return FormatMessage(status.error());
}

// `name` padded with zero bytes to a 9-byte name field.
inline std::string Field(const std::string& name) {
  return name + std::string(9 - name.size(), '\0');
}

// A switch record of the name fields `first` and `second` (9 bytes each)
// and the number given in hex.
inline std::string SwitchRecord(const std::string& first,
                                const std::string& second,
                                const std::string& number_hex = "01 00") {
  return first + second + Hex(number_hex);
}

// An animation record of the kind byte `kind_hex`, likewise.
inline std::string AnimRecord(const std::string& kind_hex,
                              const std::string& first,
                              const std::string& second,
                              const std::string& number_hex = "08 00 00 00") {
  return Hex(kind_hex) + first + second + Hex(number_hex);
}

// The terminators of switches.lmp and animated.lmp.
inline const std::string kSwitchTerminator(20, '\0');
inline const std::string kAnimatedTerminator = Hex("FF FF FF FF");

// The records of "1 ABC DEF" under [SWITCHES] and "8 ABC DEF" under [FLATS]
// and [TEXTURES].
inline const std::string kSwitchAbcDef =
    Hex("41 42 43 00 00 00 00 00 00 44 45 46 00 00 00 00 00 00 01 00");
inline const std::string kFlatAbcDef =
    Hex("00 41 42 43 00 00 00 00 00 00 44 45 46 00 00 00 00 00 00 08 00 00 00");
inline const std::string kTextureAbcDef =
    Hex("01 41 42 43 00 00 00 00 00 00 44 45 46 00 00 00 00 00 00 08 00 00 00");

}  // namespace brixnel

#endif  // BRIXNEL_TESTS_TEST_UTIL_H_
