#include "dump/expressible.h"

#include <cstdint>
#include <string>

#include "common/name_field.h"
#include "common/one_line.h"
#include "common/text_bytes.h"

namespace brixnel {
namespace {

// The bytes a name token cannot hold: the token delimiters, the line end
// and the end-of-file mark (NUL ends the name, see Name()).
constexpr char kForbiddenInName[] = {kDelimiters[0], kDelimiters[1],
                                     kDelimiters[2], '\n', 0x1A};
static_assert(sizeof kDelimiters == 3, "each delimiter is forbidden");

// The forbidden bytes as bits of a word, and the largest of them: all are
// below 64. Every byte of every name is tested, most of them letters and
// digits, which lie above the largest and so cost one comparison.
constexpr uint64_t ForbiddenBits() {
  uint64_t bits = 0;
  for (char c : kForbiddenInName) bits |= uint64_t{1} << c;
  return bits;
}
constexpr unsigned char LargestForbidden() {
  char largest = 0;
  for (char c : kForbiddenInName) largest = c > largest ? c : largest;
  return static_cast<unsigned char>(largest);
}
static_assert(LargestForbidden() < 64, "the forbidden bytes fit a word");

bool IsForbiddenInName(unsigned char c) {
  return c <= LargestForbidden() && (ForbiddenBits() >> c & 1) != 0;
}

std::string ByteText(unsigned char c) {
  std::string text = "0x";
  AppendHexByte(&text, c);
  return text;
}

// Stores in *name the name that `field` holds when read as `strictness` says,
// and in *change what that left out, or returns why it cannot be written;
// `which` is "first" or "second".
Status Name(std::string_view field, const char* which, Strictness strictness,
            std::string_view* name, NameChange* change) {
  size_t length = 0;
  while (length < kNameFieldSize && field[length] != '\0') ++length;
  if (strictness == Strictness::kLenient) {
    // Names padded with spaces, or with left-overs after the zero byte,
    // come from other converters.
    for (size_t i = length; i < kNameFieldSize; ++i) {
      if (field[i] != '\0') ++change->stray_bytes;
    }
    while (length > 0 && field[length - 1] == ' ') {
      --length;
      ++change->trailing_spaces;
    }
  }
  if (length == 0) return Error::Text(std::string(which) + " name is empty");
  for (size_t i = 0; i < length; ++i) {
    auto c = static_cast<unsigned char>(field[i]);
    if (IsForbiddenInName(c)) {
      return Error::Text(std::string(which) + " name holds the byte " +
                         ByteText(c) +
                         ", which a name in a definition file cannot hold");
    }
  }
  if (strictness == Strictness::kStrict) {
    for (size_t i = length; i < kNameFieldSize; ++i) {
      if (field[i] != '\0') {
        return Error::Text(std::string(which) + " name holds the byte " +
                           ByteText(static_cast<unsigned char>(field[i])) +
                           " after the zero byte that ends it");
      }
    }
  }
  *name = field.substr(0, length);
  return Status::Ok();
}

}  // namespace

Status ExpressRecord(const StoredRecord& stored, Strictness strictness,
                     TableRecord* out, NameChange changes[2]) {
  if (stored.section == SectionKind::None) {
    return Error::Text("kind " + std::to_string(stored.kind) +
                       " is neither 0 ([FLATS]) nor 1 ([TEXTURES])");
  }
  out->section = stored.section;
  changes[0] = NameChange();
  changes[1] = NameChange();
  Status status =
      Name(stored.first, "first", strictness, &out->first, &changes[0]);
  if (status.ok()) {
    status =
        Name(stored.second, "second", strictness, &out->second, &changes[1]);
  }
  if (!status.ok()) return status;
  if (stored.number > 0x7FFFFFFFu) {
    // Data lines begin with a digit: no negative number can be written.
    return Error::Text("number " +
                       std::to_string(static_cast<int32_t>(stored.number)) +
                       " cannot be written in a definition file");
  }
  out->number = stored.number;
  return Status::Ok();
}

}  // namespace brixnel
