#ifndef BRIXNEL_COMMON_ONE_LINE_H_
#define BRIXNEL_COMMON_ONE_LINE_H_

#include <string>
#include <string_view>

namespace brixnel {

// The digits of bytes written in hex in messages, remarks and findings.
constexpr char kHexDigits[] = "0123456789ABCDEF";

// Appends the byte `b` to `text` as two upper-case hex digits ("0D").
inline void AppendHexByte(std::string* text, unsigned char b) {
  *text += kHexDigits[b >> 4];
  *text += kHexDigits[b & 15];
}

// Appends `bytes` to `line` with every control byte (below 0x20, and 0x7F)
// written as \xNN, so that a message or finding that holds a file name stays
// one line whatever the name holds (a line end, say).
inline void AppendOneLine(std::string* line, std::string_view bytes) {
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      *line += "\\x";
      AppendHexByte(line, b);
    } else {
      *line += c;
    }
  }
}

}  // namespace brixnel

#endif  // BRIXNEL_COMMON_ONE_LINE_H_
