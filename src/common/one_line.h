#ifndef BRIXNEL_COMMON_ONE_LINE_H_
#define BRIXNEL_COMMON_ONE_LINE_H_

#include <string>
#include <string_view>

namespace brixnel {

// Appends `bytes` to `line` with every control byte (below 0x20, and 0x7F)
// written as \xNN, so that a message or finding that holds a file name stays
// one line whatever the name holds (a line end, say).
inline void AppendOneLine(std::string* line, std::string_view bytes) {
  static const char kDigits[] = "0123456789ABCDEF";
  for (char c : bytes) {
    auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b == 0x7F) {
      *line += "\\x";
      *line += kDigits[b >> 4];
      *line += kDigits[b & 15];
    } else {
      *line += c;
    }
  }
}

}  // namespace brixnel

#endif  // BRIXNEL_COMMON_ONE_LINE_H_
