#ifndef BRIXNEL_TABLES_TABLE_READER_H_
#define BRIXNEL_TABLES_TABLE_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/error.h"
#include "tables/strictness.h"
#include "tables/table_format.h"

namespace brixnel {

// Where a record stands in its table, for messages about it.
struct RecordPlace {
  const std::string* table;  // the table's name in messages
  uint64_t index = 0;        // the record's position, from 0
  uint64_t offset = 0;       // the byte at which the record starts

  // Returns the error "TABLE: record N at byte B: REASON" (N from 1).
  Status Problem(std::string_view reason) const;
  // Returns "TABLE: record N at byte B" (N from 1).
  std::string Text() const;
};

// Receives the records of a table in table order.
class RecordVisitor {
 public:
  virtual ~RecordVisitor() = default;
  // Called once per record; `record` is valid during the call only. An
  // error ends the reading of the table with it.
  virtual Status OnRecord(const StoredRecord& record,
                          const RecordPlace& place) = 0;
};

// How a table ended, which a lenient reading reports and a strict one
// refuses unless it is the terminator; `place` is where its end stands (the
// records before it counted in place.index), and names the table by the
// reader's name, so it is valid as long as the reader is.
struct TableEnd {
  enum class How {
    kTerminator,      // the terminator, then nothing
    kLongTerminator,  // the terminator, then `extra` more bytes
    kOtherMark,       // the end mark without the rest of the terminator;
                      // `extra` bytes from place.offset on, mark included
    kNoTerminator,    // the end of the bytes at a record's start
    kCutRecord,       // the end of the bytes `extra` bytes into a record
  };
  How how = How::kNoTerminator;
  RecordPlace place;
  uint64_t extra = 0;
};

// Frames one table of the type `Table` (SwitchesTable or AnimatedTable),
// fed in pieces of any size, into its records and decodes them. Read
// strictly, a table is whole records, then the terminator, recognised by
// all its bytes, then nothing; one that is not (it ends part of the way into
// a record, or without its terminator, or bytes follow the terminator) is
// an error, with a message that names the table, the record (from 1) and
// its byte offset. Read leniently, every sequence of bytes is a table: it
// ends at the first record position that starts with the table's end mark
// (Table::kEndMarkSize bytes of its terminator), or after its last whole
// record; what follows the mark, or a cut record, is not read as records,
// and End() says how it ended.
template <class Table>
class TableReader {
 public:
  // Makes a reader of the table, called `name` in messages, that hands its
  // records to `visitor` (not owned; may be null).
  TableReader(std::string name, RecordVisitor* visitor,
              Strictness strictness = Strictness::kStrict);
  // Not copyable: it keeps a partial record in a buffer of its own and
  // points into it.
  TableReader(const TableReader&) = delete;
  TableReader& operator=(const TableReader&) = delete;

  // Decodes the next `size` bytes; after a first error returns it again.
  Status Feed(const char* data, size_t size);
  // Ends the table: read strictly, an error unless it was whole
  // records and its terminator, with nothing after it. Stores in *end (may
  // be null) how the table ended.
  Status End(TableEnd* end = nullptr);

 private:
  // Decodes the whole record at `data` and hands it to the visitor.
  Status Record(const char* data);
  // Returns true if `data` starts with the table's end mark.
  bool IsEndMark(const char* data) const;
  // Notes the bytes [data, end) that follow the end mark.
  void AfterMark(const char* data, const char* end);
  // Returns the error `reason` about the record at the current place.
  Status Fail(std::string_view reason);

  std::string name_;
  RecordVisitor* visitor_;
  Strictness strictness_;
  size_t mark_size_;                  // bytes of the terminator that end it
  RecordPlace place_;                 // of the record being decoded
  bool ended_ = false;                // the end mark has been read
  uint64_t after_mark_ = 0;           // bytes that followed it
  size_t terminator_matched_;         // the terminator's bytes found at the end
  char pending_[Table::kRecordSize];  // a record cut across two pieces
  size_t pending_size_ = 0;
  Status failure_;  // the first error, once found
};

}  // namespace brixnel

#endif  // BRIXNEL_TABLES_TABLE_READER_H_
