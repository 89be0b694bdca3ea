/*
 * Checks the exact section lookup and the tolerant one against tables of names and expected kinds.
 * The name is streamed with each comparison, so a failure tells which row broke.
 */
#include "common/section_kind.h"

#include <gtest/gtest.h>

namespace brixnel {
namespace {

// Blanks count here: " FLATS" has 6 bytes against 5 and fails on length alone. 0xD3 is 'S' with
// its top bit set, which must not fold to 'S'.
TEST(SectionKindOfTest, MatchesKeywordsIgnoringAsciiCaseOnly) {
  struct Case {
    const char* name;
    SectionKind kind;
  } cases[] = {
      {"SWITCHES", SectionKind::Switches},
      {"switches", SectionKind::Switches},
      {"Flats", SectionKind::Flats},
      {"tExTuReS", SectionKind::Textures},
      {"", SectionKind::None},
      {" FLATS", SectionKind::None},
      {"FLATS ", SectionKind::None},
      {"FLAT", SectionKind::None},
      {"SWITCHESS", SectionKind::None},
      {"TEXTURE\xD3", SectionKind::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.kind, SectionKindOf(c.name)) << c.name;
}

// "FLA" is two insertions from "FLATS", the limit. "SWITCHESXYZ" has 11 letters, over the cap of
// 10, so it is refused before any distance is computed.
TEST(NearestSectionTest, NamesTheSectionOfCloseMisspellings) {
  struct Case {
    const char* name;
    SectionKind kind;
  } cases[] = {
      {"SWICHES", SectionKind::Switches},    // a letter missing
      {"SWITCH", SectionKind::Switches},     // singular: two letters
      {"switchess", SectionKind::Switches},  // a letter too many, any case
      {"FLAT", SectionKind::Flats},
      {"FL ATS", SectionKind::Flats},  // blanks do not count
      {"FLAST", SectionKind::Flats},   // two letters swapped: 2 edits
      {"TEXTURE", SectionKind::Textures},
      {"TEXTRES", SectionKind::Textures},
      {"FLA", SectionKind::Flats},
      {"FL", SectionKind::None},  // three edits away
      {"LEVELS", SectionKind::None},
      {"BAD", SectionKind::None},
      {"", SectionKind::None},
      {"SWITCHESXYZ", SectionKind::None},
      {"TEXTURES AND FLATS", SectionKind::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.kind, NearestSection(c.name)) << c.name;
}

}  // namespace
}  // namespace brixnel
