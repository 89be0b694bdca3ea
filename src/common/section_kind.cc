#include "common/section_kind.h"

#include <algorithm>
#include <string>

#include "common/text_bytes.h"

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

// The most edits that still make a name a misspelling of a section's.
constexpr size_t kMaxEdits = 2;

// Returns the edit distance of `text` and `keyword`, or kMaxEdits + 1 when
// it is larger. `text` is at most kMaxEdits bytes longer than any keyword.
size_t EditDistance(std::string_view text, std::string_view keyword) {
  // One row of the distance table per byte of `text`; keywords have at most
  // 8 bytes.
  size_t row[16];
  for (size_t j = 0; j <= keyword.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= text.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= keyword.size(); ++j) {
      const size_t above = row[j];
      const size_t replace = diagonal + (text[i - 1] != keyword[j - 1]);
      row[j] = std::min({replace, above + 1, row[j - 1] + 1});
      diagonal = above;
    }
  }
  return std::min(row[keyword.size()], kMaxEdits + 1);
}

}  // namespace

SectionKind NearestSection(std::string_view name) {
  constexpr size_t kLongestKeyword = 8;
  std::string folded;
  for (char c : name) {
    if (IsBlank(c)) continue;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    folded += c;
    if (folded.size() > kLongestKeyword + kMaxEdits) return SectionKind::None;
  }
  const struct {
    const char* keyword;
    SectionKind kind;
  } sections[] = {{"SWITCHES", SectionKind::Switches},
                  {"FLATS", SectionKind::Flats},
                  {"TEXTURES", SectionKind::Textures}};
  SectionKind nearest = SectionKind::None;
  size_t best = kMaxEdits + 1;
  for (const auto& section : sections) {
    const size_t distance = EditDistance(folded, section.keyword);
    if (distance < best) {
      best = distance;
      nearest = section.kind;
    }
  }
  return nearest;
}

SectionKind SectionKindOf(std::string_view name) {
  if (EqualsKeyword(name, "SWITCHES")) return SectionKind::Switches;
  if (EqualsKeyword(name, "FLATS")) return SectionKind::Flats;
  if (EqualsKeyword(name, "TEXTURES")) return SectionKind::Textures;
  return SectionKind::None;
}

}  // namespace brixnel
