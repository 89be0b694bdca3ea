#include "tables/table_format.h"

#include <cstring>

#include "common/coding.h"
#include "common/name_field.h"

namespace brixnel {
namespace {

constexpr char kSwitchTerminator[kSwitchRecordSize] = {};
constexpr char kAnimatedTerminator[] = "\xFF\xFF\xFF\xFF";

static_assert(kSwitchRecordSize <= kMaxRecordSize &&
                  kAnimatedRecordSize <= kMaxRecordSize,
              "kMaxRecordSize must hold every record");

std::string_view Field(const char* record, size_t offset) {
  return std::string_view(record + offset, kNameFieldSize);
}

// Copies both name fields of `data` into `record` at their offsets.
void PutNames(const DataLine& data, size_t first_offset, size_t second_offset,
              char* record) {
  std::memcpy(record + first_offset, data.first.data(), kNameFieldSize);
  std::memcpy(record + second_offset, data.second.data(), kNameFieldSize);
}

bool SwitchesHandles(SectionKind section) {
  return section == SectionKind::Switches;
}

void SwitchesEncode(SectionKind /*section*/, const DataLine& data,
                    char* record) {
  PutNames(data, kSwitchFirstNameOffset, kSwitchSecondNameOffset, record);
  EncodeFixed16(record + kSwitchNumberOffset,
                static_cast<uint32_t>(data.number));
}

StoredRecord SwitchesDecode(const char* record) {
  StoredRecord stored;
  stored.section = SectionKind::Switches;
  stored.first = Field(record, kSwitchFirstNameOffset);
  stored.second = Field(record, kSwitchSecondNameOffset);
  stored.number = DecodeFixed16(record + kSwitchNumberOffset);
  stored.bytes = std::string_view(record, kSwitchRecordSize);
  return stored;
}

bool AnimatedHandles(SectionKind section) {
  return section == SectionKind::Flats || section == SectionKind::Textures;
}

void AnimatedEncode(SectionKind section, const DataLine& data, char* record) {
  record[kAnimatedKindOffset] =
      static_cast<char>(section == SectionKind::Textures ? kAnimatedKindTexture
                                                         : kAnimatedKindFlat);
  PutNames(data, kAnimatedFirstNameOffset, kAnimatedSecondNameOffset, record);
  EncodeFixed32(record + kAnimatedNumberOffset,
                static_cast<uint32_t>(data.number));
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

}  // namespace

const TableFormat kSwitchesTable = {
    "switches.lmp",
    kSwitchRecordSize,
    std::string_view(kSwitchTerminator, sizeof kSwitchTerminator),
    kSwitchRecordSize,
    SectionKind::Switches,
    SwitchesHandles,
    SwitchesEncode,
    SwitchesDecode,
};

const TableFormat kAnimatedTable = {
    "animated.lmp",
    kAnimatedRecordSize,
    std::string_view(kAnimatedTerminator, sizeof kAnimatedTerminator - 1),
    1,
    SectionKind::Flats,
    AnimatedHandles,
    AnimatedEncode,
    AnimatedDecode,
};

}  // namespace brixnel
