#include "common/section_kind.h"

#include <gtest/gtest.h>

namespace brixnel {
namespace {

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

}  // namespace
}  // namespace brixnel
