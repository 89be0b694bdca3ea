#ifndef BRIXNEL_TABLES_ANIMATED_TABLE_H_
#define BRIXNEL_TABLES_ANIMATED_TABLE_H_

#include <cstddef>
#include <string>

#include "common/data_line.h"
#include "common/error.h"
#include "common/io.h"
#include "common/section_kind.h"
#include "tables/record_layout.h"
#include "tables/table_file.h"

namespace brixnel {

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
