#ifndef BRIXNEL_COMMON_SECTION_KIND_H_
#define BRIXNEL_COMMON_SECTION_KIND_H_

#include <string_view>

namespace brixnel {

// Which table section a header names. Lines before the first header of a
// pass belong to None.
enum class SectionKind { None, Switches, Flats, Textures };

// Maps a section name to its kind, comparing with "SWITCHES", "FLATS" and
// "TEXTURES" without regard to ASCII case; any other name (also "") is None.
SectionKind SectionKindOf(std::string_view name);

// Returns the section whose name is closest to `name` (ASCII case and
// blanks ignored) if at most 2 letters must be added, removed or replaced
// to reach it, so "SWICHES", "flat" or "TEXTURE" name the section they
// misspell; None if no section name is that close.
SectionKind NearestSection(std::string_view name);

}  // namespace brixnel

#endif  // BRIXNEL_COMMON_SECTION_KIND_H_
