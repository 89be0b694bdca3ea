#include "common/error.h"

#include <cstring>

#include "common/one_line.h"

namespace brixnel {

const char* MessageTemplate(MessageId id) {
  switch (id) {
    case MessageId::kUnclosedSection:
      return "Unclosed section delimiter in line %d, missing ]\n";
    case MessageId::kBadSection:
      return "Bad or duplicate section header in line %d, use [SWITCHES], "
             "[FLATS], or [TEXTURES] once\n";
    case MessageId::kNoNumber:
      return "Bad syntax, line %d does not begin with a number\n";
    case MessageId::kMissingSecond:
      return "Bad syntax on line %d, missing second token\n";
    case MessageId::kMissingThird:
      return "Bad syntax on line %d, missing third token\n";
    case MessageId::kNumberRange:
      return "Bad syntax on line %d, number out of range\n";
    case MessageId::kCannotRead:
      return "Cannot open %s for reading\n";
    case MessageId::kCannotWrite:
      return "Cannot open %s for writing\n";
    case MessageId::kErrorReading:
      return "Error reading %s\n";
    case MessageId::kErrorWriting:
      return "Error writing %s\n";
    case MessageId::kText:
      return "%s\n";
  }
  return "Internal error\n";
}

std::string FormatMessage(const Error& error) {
  const char* templ = MessageTemplate(error.id);
  const char* conv = std::strchr(templ, '%');
  if (conv == nullptr) return templ;
  std::string text(templ, conv);
  if (conv[1] == 'd') {
    text += std::to_string(error.line);
  } else {
    // A name, or other bytes from outside: its control bytes are written as
    // \xNN, so that the message stays one line and cannot drive a terminal.
    AppendOneLine(&text, error.subject);
  }
  text += conv + 2;
  return text;
}

}  // namespace brixnel
