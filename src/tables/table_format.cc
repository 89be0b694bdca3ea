#include "tables/table_format.h"

#include <cstring>

#include "common/coding.h"
#include "common/name_field.h"

namespace brixnel {
namespace {

static_assert(static_cast<int>(SectionKind::None) == 0 &&
                  static_cast<int>(SectionKind::Switches) == 1 &&
                  static_cast<int>(SectionKind::Flats) == 2 &&
                  static_cast<int>(SectionKind::Textures) == 3,
              "TableFormat::sections is indexed by SectionKind");
static_assert(kSwitchRecordSize <= kMaxRecordSize &&
                  kAnimatedRecordSize <= kMaxRecordSize,
              "kMaxRecordSize must hold every record");

std::string_view Field(const char* record, size_t offset) {
  return std::string_view(record + offset, kNameFieldSize);
}

}  // namespace

StoredRecord SwitchesDecode(const char* record) {
  StoredRecord stored;
  stored.section = SectionKind::Switches;
  stored.first = Field(record, kSwitchFirstNameOffset);
  stored.second = Field(record, kSwitchSecondNameOffset);
  stored.number = DecodeFixed16(record + kSwitchNumberOffset);
  stored.bytes = std::string_view(record, kSwitchRecordSize);
  return stored;
}

StoredRecord AnimatedDecode(const char* record) {
  StoredRecord stored;
  stored.kind = static_cast<unsigned char>(record[kAnimatedKindOffset]);
  stored.section = stored.kind == kAnimatedKindFlat      ? SectionKind::Flats
                   : stored.kind == kAnimatedKindTexture ? SectionKind::Textures
                                                         : SectionKind::None;
  stored.first = Field(record, kAnimatedFirstNameOffset);
  stored.second = Field(record, kAnimatedSecondNameOffset);
  stored.number = DecodeFixed32(record + kAnimatedNumberOffset);
  stored.bytes = std::string_view(record, kAnimatedRecordSize);
  return stored;
}

}  // namespace brixnel
