/*
 * Builds the text of the message that ends a run. MessageTemplate picks the wording by id, and
 * FormatMessage copies it with its one conversion replaced by the error's line number or its
 * subject, whichever the conversion letter asks for.
 */
#include "common/error.h"

#include <cstring>

#include "common/one_line.h"

namespace brixnel {

const char* MessageTemplate(MessageId id) {
  switch (id) {
    case MessageId::kUnclosedSection:
      return "Unclosed section delimiter in line %d, missing ]";
    case MessageId::kBadSection:
      return "Bad or duplicate section header in line %d, use [SWITCHES], "
             "[FLATS], or [TEXTURES] once";
    case MessageId::kNoNumber:
      return "Bad syntax, line %d does not begin with a number";
    case MessageId::kMissingSecond:
      return "Bad syntax on line %d, missing second token";
    case MessageId::kMissingThird:
      return "Bad syntax on line %d, missing third token";
    case MessageId::kNumberRange:
      return "Bad syntax on line %d, number out of range";
    case MessageId::kCannotRead:
      return "Cannot open %s for reading";
    case MessageId::kCannotWrite:
      return "Cannot open %s for writing";
    case MessageId::kErrorReading:
      return "Error reading %s";
    case MessageId::kErrorWriting:
      return "Error writing %s";
    case MessageId::kText:
      return "%s";
  }
  // Reached only by a value that is no enumerator. Without a default case, compilers can warn when
  // a new id has no template.
  return "Internal error";
}

std::string FormatMessage(const Error& error) {
  const char* templ = MessageTemplate(error.id_);
  const char* conv = std::strchr(templ, '%');
  if (conv == nullptr) return templ;
  std::string text(templ, conv);
  if (conv[1] == 'd') {
    text += std::to_string(error.line_);
  } else {
    // A name, or other bytes from outside: its control bytes are written as
    // \xNN, so that the message stays one line and cannot drive a terminal.
    AppendOneLine(&text, error.subject_);
  }
  // Skips the two bytes of the conversion. Only the template is searched for '%', so a path such
  // as a%d.DAT comes out unchanged.
  text += conv + 2;
  return text;
}

}  // namespace brixnel
