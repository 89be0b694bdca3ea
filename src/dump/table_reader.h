#ifndef BRIXNEL_DUMP_TABLE_READER_H_
#define BRIXNEL_DUMP_TABLE_READER_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "common/section_kind.h"
#include "tables/record_layout.h"

namespace brixnel {

// Which of the two tables a reader decodes.
enum class TableKind { kSwitches, kAnimated };

// One record of either table, decoded.
struct TableRecord {
  SectionKind section = SectionKind::None;  // Switches, Flats or Textures
  std::string_view first;   // the first name, without its zero padding
  std::string_view second;  // the second name, likewise
  uint32_t number = 0;      // 0-65535 for a switch, 0-2147483647 otherwise
};

// Receives the records of a table in table order.
class RecordVisitor {
 public:
  virtual ~RecordVisitor() = default;
  // Called once per record; `record` is valid during the call only.
  virtual void OnRecord(const TableRecord& record) = 0;
};

// Checks and decodes one table fed in pieces of any size, accepting exactly
// the tables a definition file can express: whole records and then the
// terminator, every name 1 to 9 bytes that a data line can carry (no NUL,
// LF, 0x1A, space, tab or comma) padded with zero bytes only, an animation
// kind of 0 or 1 and an animation number of 0 to 2147483647. The first
// problem ends the decoding, with a message that names the table, the
// record (from 1) and its byte offset.
class TableReader {
 public:
  // Makes a reader of a table of `kind` called `name` in messages, handing
  // its records to `visitor` (not owned; may be null).
  TableReader(TableKind kind, std::string name, RecordVisitor* visitor);

  // Decodes the next `size` bytes; returns false once a problem is found.
  bool Feed(const char* data, size_t size);
  // Ends the table; returns false if it was not whole records and its
  // terminator, or if a problem had been found.
  bool End();

  // The message of the problem found ("" while there is none).
  const std::string& problem() const { return problem_; }
  // The most decimal digits of any number decoded so far (at least 1).
  int number_digits() const { return number_digits_; }

 private:
  // Decodes the whole record at `data`; returns false on a problem.
  bool Record(const char* data);
  // Returns true if `data` starts with the table's terminator.
  bool IsTerminator(const char* data) const {
    return std::memcmp(data, terminator_, terminator_size_) == 0;
  }
  // Checks the name field `field`; on success stores the name in *name.
  bool Name(const char* field, const char* which, std::string_view* name);
  // Records `reason` as the problem of the record at offset_; returns false.
  bool Fail(const std::string& reason);

  TableKind kind_;
  std::string name_;
  RecordVisitor* visitor_;
  size_t record_size_;
  const char* terminator_;  // seen at a record's start, it ends the table
  size_t terminator_size_;  // at most record_size_
  uint64_t offset_ = 0;  // of the record being decoded
  uint64_t records_ = 0;
  bool ended_ = false;                 // the terminator has been read
  uint64_t after_end_ = 0;             // bytes that followed it
  char pending_[kAnimatedRecordSize];  // a record cut across two pieces
  size_t pending_size_ = 0;
  int number_digits_ = 1;
  std::string problem_;
};

}  // namespace brixnel

#endif  // BRIXNEL_DUMP_TABLE_READER_H_
