/*
 * Decodes stored switch and animation records into StoredRecord, and checks at compile time the
 * sizes and enum order that the layouts rely on. Decoding copies no bytes: the views point into
 * the caller's record, which must be whole and outlive them.
 */
#include "tables/table_format.h"

#include "common/coding.h"
#include "common/name_field.h"

namespace brixnel {
namespace {

static_assert(static_cast<int>(SectionKind::None) == 0 &&
                  static_cast<int>(SectionKind::Switches) == 1 &&
                  static_cast<int>(SectionKind::Flats) == 2 &&
                  static_cast<int>(SectionKind::Textures) == 3,
              "kSections is indexed by SectionKind");
static_assert(SwitchesTable::kRecordSize <= kMaxRecordSize &&
                  AnimatedTable::kRecordSize <= kMaxRecordSize,
              "kMaxRecordSize must hold every record");
static_assert(SwitchesTable::kTerminator.size() <= SwitchesTable::kRecordSize &&
                  AnimatedTable::kTerminator.size() <=
                      AnimatedTable::kRecordSize,
              "a terminator is at most a record long");

// Spans the full field without looking for an end, so zero bytes inside it stay in the view.
std::string_view Field(const char* record, size_t offset) {
  return std::string_view(record + offset, kNameFieldSize);
}

}  // namespace

StoredRecord SwitchesTable::Decode(const char* record) {
  StoredRecord stored;
  stored.section = SectionKind::Switches;
  stored.first = Field(record, kFirstNameOffset);
  stored.second = Field(record, kSecondNameOffset);
  // Encoding kept only the low 16 bits, so -1 comes back as 65535.
  stored.number = DecodeFixed16(record + kNumberOffset);
  stored.bytes = std::string_view(record, kRecordSize);
  return stored;
}

StoredRecord AnimatedTable::Decode(const char* record) {
  StoredRecord stored;
  stored.kind = static_cast<unsigned char>(record[kKindOffset]);
  // A kind of 2, say, gives None, yet the other fields are still filled and `kind` keeps the byte.
  stored.section = stored.kind == kKindFlat      ? SectionKind::Flats
                   : stored.kind == kKindTexture ? SectionKind::Textures
                                                 : SectionKind::None;
  stored.first = Field(record, kFirstNameOffset);
  stored.second = Field(record, kSecondNameOffset);
  // Held unsigned, so a stored -1 reads as 4294967295 until converted back.
  stored.number = DecodeFixed32(record + kNumberOffset);
  stored.bytes = std::string_view(record, kRecordSize);
  return stored;
}

}  // namespace brixnel
