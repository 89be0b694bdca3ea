#include "dump/expressible.h"

#include <cstdint>
#include <string>

#include "common/coding.h"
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

// The lowest byte of a plain name: every forbidden byte, and the zero byte,
// lies below it, so a word whose name bytes are all at least this holds no
// byte that needs a closer look. Bytes 0x21-0x2C are left to Name(), which
// costs those rare names the byte-by-byte test and nothing more.
constexpr unsigned char kLowestPlain = LargestForbidden() + 1;
// The highest byte of a plain name: 0x7F and above an editor may not keep,
// and the data line remarks on them.
constexpr unsigned char kHighestPlain = 0x7E;

constexpr uint64_t kLowBits = 0x0101010101010101u;
constexpr uint64_t kHighBits = 0x8080808080808080u;
constexpr uint64_t kLow7Bits = 0x7F7F7F7F7F7F7F7Fu;

// Returns a word with the high bit of byte i set where byte i of `word` is
// below `limit` (at most 0x80), all other bits clear. A byte b below 0x80
// plus 0x80 - limit sets its high bit exactly when b >= limit, and carries
// into no other byte; b's own high bit rules out b >= 0x80.
constexpr uint64_t BytesBelow(uint64_t word, unsigned char limit) {
  return ~(((word & kLow7Bits) + kLowBits * (0x80u - limit)) | word) &
         kHighBits;
}

// Returns the length of the plain name in the 9-byte field at `field`, or
// 0 if it holds none (see ExpressPlainRecord). Eight bytes are tested at
// once: the first that is below kLowestPlain must be a zero byte with only
// zero bytes after it, and none may be above kHighestPlain.
//
// Inlined at both calls: called, brixdump of the benchmark's large tables
// took 1.07 times as long (4 % more instructions).
[[gnu::always_inline]] inline size_t PlainNameLength(const char* field) {
  static_assert(kNameFieldSize == 9, "a word and one byte");
  const uint64_t word = DecodeFixed64(field);
  const auto last = static_cast<unsigned char>(field[8]);
  if ((~BytesBelow(word, kHighestPlain + 1) & kHighBits) != 0) return 0;
  const uint64_t low = BytesBelow(word, kLowestPlain);
  if (low == 0) {
    if (last == 0) return 8;
    return last >= kLowestPlain && last <= kHighestPlain ? 9 : 0;
  }
  // The bits of the bytes before the first low byte, and their count.
  const uint64_t before = ((low & (0 - low)) >> 7) - 1;
  if (before == 0 || (word & ~before) != 0 || last != 0) return 0;
  return static_cast<size_t>(((before & kLowBits) * kLowBits) >> 56);
}

}  // namespace

bool ExpressPlainRecord(const StoredRecord& stored, TableRecord* out) {
  const size_t first = PlainNameLength(stored.first.data());
  const size_t second = PlainNameLength(stored.second.data());
  if (first == 0 || second == 0 || stored.section == SectionKind::None ||
      stored.number > 0x7FFFFFFFu) {
    return false;
  }
  out->section = stored.section;
  out->first = stored.first.substr(0, first);
  out->second = stored.second.substr(0, second);
  out->number = stored.number;
  out->plain = true;
  return true;
}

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
