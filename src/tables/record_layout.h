#ifndef BRIXNEL_TABLES_RECORD_LAYOUT_H_
#define BRIXNEL_TABLES_RECORD_LAYOUT_H_

// The two tables' byte layouts, defined once: brixnel's writers encode them
// and brixdump's reader decodes them.

#include <cstddef>

namespace brixnel {

// switches.lmp: switch records in input order, then the terminator record.
// No header, no count, no padding. A switch record is 20 bytes:
//   [0, 9)   first name   name field of the second token
//   [9, 18)  second name  name field of the third token
//   [18, 20) number       low 16 bits of the number, little-endian
// The terminator record is 20 zero bytes.
constexpr char kSwitchesTableName[] = "switches.lmp";
constexpr size_t kSwitchFirstNameOffset = 0;
constexpr size_t kSwitchSecondNameOffset = 9;
constexpr size_t kSwitchNumberOffset = 18;
constexpr size_t kSwitchRecordSize = 20;
constexpr size_t kSwitchTerminatorSize = kSwitchRecordSize;
constexpr char kSwitchTerminatorRecord[kSwitchTerminatorSize] = {};

// animated.lmp: animation records of [FLATS] and [TEXTURES] lines in input
// order, then the terminator. No header, no count, no padding. An animation
// record is 23 bytes:
//   [0, 1)   kind         0 for a [FLATS] line, 1 for a [TEXTURES] line
//   [1, 10)  first name   name field of the second token
//   [10, 19) second name  name field of the third token
//   [19, 23) number       the number, signed 32-bit, little-endian
// The terminator is the 4 bytes FF FF FF FF, shorter than a record.
constexpr char kAnimatedTableName[] = "animated.lmp";
constexpr size_t kAnimatedKindOffset = 0;
constexpr size_t kAnimatedFirstNameOffset = 1;
constexpr size_t kAnimatedSecondNameOffset = 10;
constexpr size_t kAnimatedNumberOffset = 19;
constexpr size_t kAnimatedRecordSize = 23;
constexpr size_t kAnimatedTerminatorSize = 4;
constexpr char kAnimatedKindFlat = 0;
constexpr char kAnimatedKindTexture = 1;
constexpr char kAnimatedTerminatorBytes[kAnimatedTerminatorSize] = {
    '\xFF', '\xFF', '\xFF', '\xFF'};

}  // namespace brixnel

#endif  // BRIXNEL_TABLES_RECORD_LAYOUT_H_
