#ifndef BRIXNEL_TABLES_STRICTNESS_H_
#define BRIXNEL_TABLES_STRICTNESS_H_

namespace brixnel {

// How a table is taken back into a definition file, the one choice behind
// brixdump's reading of the bytes, of the records and of the text.
enum class Strictness {
  // A table's bytes are whole records, then the terminator, then nothing; a
  // record is taken as it is or not at all; a text is written only if it
  // converts back into the same tables.
  kStrict,
  // Every sequence of bytes is a table, ending at its end mark or its last
  // whole record; each name is cut to what a data line can carry; what a
  // definition file cannot express is left out, and every change is warned
  // of.
  kLenient,
};

}  // namespace brixnel

#endif  // BRIXNEL_TABLES_STRICTNESS_H_
