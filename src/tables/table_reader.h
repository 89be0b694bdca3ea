#ifndef BRIXNEL_TABLES_TABLE_READER_H_
#define BRIXNEL_TABLES_TABLE_READER_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/error.h"
#include "tables/table_format.h"

namespace brixnel {

// Where a record stands in its table, for messages about it.
struct RecordPlace {
  const std::string* table;  // the table's name in messages
  uint64_t index = 0;        // the record's position, from 0
  uint64_t offset = 0;       // the byte at which the record starts

  // Returns the error "TABLE: record N at byte B: REASON" (N from 1).
  Status Problem(std::string_view reason) const;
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

// Frames one table fed in pieces of any size into its records and decodes
// them: whole records, then the terminator, which is recognised by its own
// bytes at a record's start. A table that is not exactly that (it ends part
// of the way into a record, or without its terminator, or bytes follow the
// terminator) is an error, with a message that names the table, the record
// (from 1) and its byte offset.
class TableReader {
 public:
  // Makes a reader of the table `format`, called `name` in messages, that
  // hands its records to `visitor` (not owned; may be null).
  TableReader(const TableFormat& format, std::string name,
              RecordVisitor* visitor);

  // Decodes the next `size` bytes; after a first error returns it again.
  Status Feed(const char* data, size_t size);
  // Ends the table; an error unless it was whole records and its
  // terminator, with nothing after it.
  Status End();

 private:
  // Decodes the whole record at `data` and hands it to the visitor.
  Status Record(const char* data);
  // Returns true if `data` starts with the table's terminator.
  bool IsTerminator(const char* data) const;
  // Returns the error `reason` about the record at the current place.
  Status Fail(std::string_view reason);

  const TableFormat& format_;
  std::string name_;
  RecordVisitor* visitor_;
  RecordPlace place_;             // of the record being decoded
  bool ended_ = false;            // the terminator has been read
  uint64_t after_end_ = 0;        // bytes that followed it
  char pending_[kMaxRecordSize];  // a record cut across two pieces
  size_t pending_size_ = 0;
  Status failure_;  // the first error, once found
};

}  // namespace brixnel

#endif  // BRIXNEL_TABLES_TABLE_READER_H_
