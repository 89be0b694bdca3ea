#include "common/section_kind.h"

namespace brixnel {
namespace {

// Compares `text` with the upper-case `keyword`, folding only ASCII letters,
// so that bytes above 0x7F never match and the locale plays no part.
bool EqualsKeyword(std::string_view text, std::string_view keyword) {
  if (text.size() != keyword.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != keyword[i]) return false;
  }
  return true;
}

}  // namespace

SectionKind SectionKindOf(std::string_view name) {
  if (EqualsKeyword(name, "SWITCHES")) return SectionKind::Switches;
  if (EqualsKeyword(name, "FLATS")) return SectionKind::Flats;
  if (EqualsKeyword(name, "TEXTURES")) return SectionKind::Textures;
  return SectionKind::None;
}

}  // namespace brixnel
