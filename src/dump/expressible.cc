#include "dump/expressible.h"

#include <cstdio>
#include <string>

#include "common/name_field.h"

namespace brixnel {
namespace {

// Returns true for the bytes a name token cannot hold: the token delimiters,
// the line end and the end-of-file mark (NUL ends the name, see Name()).
bool IsForbiddenInName(unsigned char c) {
  return c == ' ' || c == '\t' || c == ',' || c == '\n' || c == 0x1A;
}

std::string ByteText(unsigned char c) {
  char text[8];
  std::snprintf(text, sizeof text, "0x%02X", c);
  return text;
}

// Stores in *name the name that `field` holds, or returns why it cannot be
// written; `which` is "first" or "second".
Status Name(std::string_view field, const char* which, const RecordPlace& place,
            std::string_view* name) {
  size_t length = 0;
  while (length < kNameFieldSize && field[length] != '\0') ++length;
  if (length == 0) return place.Problem(std::string(which) + " name is empty");
  for (size_t i = 0; i < length; ++i) {
    auto c = static_cast<unsigned char>(field[i]);
    if (IsForbiddenInName(c)) {
      return place.Problem(std::string(which) + " name holds the byte " +
                           ByteText(c) +
                           ", which a name in a definition file cannot hold");
    }
  }
  for (size_t i = length; i < kNameFieldSize; ++i) {
    if (field[i] != '\0') {
      return place.Problem(std::string(which) + " name holds the byte " +
                           ByteText(static_cast<unsigned char>(field[i])) +
                           " after the zero byte that ends it");
    }
  }
  *name = field.substr(0, length);
  return Status::Ok();
}

}  // namespace

Status ExpressRecord(const StoredRecord& stored, const RecordPlace& place,
                     TableRecord* out) {
  if (stored.section == SectionKind::None) {
    return place.Problem("kind " + std::to_string(stored.kind) +
                         " is neither 0 ([FLATS]) nor 1 ([TEXTURES])");
  }
  out->section = stored.section;
  Status status = Name(stored.first, "first", place, &out->first);
  if (status.ok()) status = Name(stored.second, "second", place, &out->second);
  if (!status.ok()) return status;
  if (stored.number > 0x7FFFFFFFu) {
    // Data lines begin with a digit: no negative number can be written.
    return place.Problem("number " +
                         std::to_string(static_cast<int32_t>(stored.number)) +
                         " cannot be written in a definition file");
  }
  out->number = stored.number;
  return Status::Ok();
}

}  // namespace brixnel
