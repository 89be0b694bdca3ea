#ifndef BRIXNEL_TABLES_ANIMATED_TABLE_H_
#define BRIXNEL_TABLES_ANIMATED_TABLE_H_

#include <cstddef>
#include <string>

#include "common/data_line.h"
#include "common/error.h"
#include "common/io.h"
#include "common/section_kind.h"
#include "tables/table_file.h"

namespace brixnel {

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

// Writes animated.lmp from the [FLATS] and [TEXTURES] sections (see RunPass).
class AnimatedTableWriter {
 public:
  // Makes a writer that creates its table in `fs` (not owned).
  explicit AnimatedTableWriter(FileSystem* fs);

  // Returns true for the section kinds this table is made from.
  static bool Handles(SectionKind kind) {
    return kind == SectionKind::Flats || kind == SectionKind::Textures;
  }
  // Creates the table at the first [FLATS] or [TEXTURES] header of the pass.
  Status OnHeader(SectionKind kind);
  // Appends the animation record of `data`, of the kind of `kind`.
  Status OnDataLine(SectionKind kind, const DataLine& data);
  // Appends the terminator if the table was created, and closes it.
  Status Finish();
  // Closes the table with the records written so far, without terminator.
  void Abandon();

 private:
  TableFile table_;
};

// Runs the animated pass: opens `path` in `fs` again and reads it from its
// start, creating animated.lmp if the file has [FLATS] or [TEXTURES].
Status RunAnimatedPass(const std::string& path, FileSystem* fs);

}  // namespace brixnel

#endif  // BRIXNEL_TABLES_ANIMATED_TABLE_H_
