#ifndef BRIXNEL_TABLES_TABLE_WRITER_H_
#define BRIXNEL_TABLES_TABLE_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/data_line.h"
#include "common/error.h"
#include "common/section_kind.h"
#include "platform/file_system.h"
#include "tables/table_format.h"

namespace brixnel {

// Writes one table from the data lines of its sections, in large blocks:
// the table is created at the first header of a section it is made from
// (later headers add to it), receives one record per data line of those
// sections, and ends with its terminator. Failures are reported with the
// table's name: "Cannot open NAME for writing" and "Error writing NAME". A
// table whose write fails part-way is cut back to its last whole record, so
// that what is left is records only, without a partial record or
// terminator.
class TableWriter {
 public:
  // Bytes gathered before they are handed to the sink.
  static constexpr size_t kBlockSize = 64 * 1024;

  // Makes a writer of the table `format` that creates it in `fs` (not
  // owned); nothing is created yet.
  TableWriter(const TableFormat& format, FileSystem* fs);

  // Returns true for the sections whose data lines this table is made from.
  bool Handles(SectionKind section) const { return format_.handles(section); }
  // Creates the table at the first header of a section it is made from.
  Status OnHeader(SectionKind section);
  // Appends the record of `data`, a data line of `section`.
  Status OnDataLine(SectionKind section, const DataLine& data) {
    if (used_ + format_.record_size > kBlockSize && !Flush()) {
      return WriteError();
    }
    EncodeRecord(format_, section, data, buffer_.get() + used_);
    used_ += format_.record_size;
    return Status::Ok();
  }
  // OnDataLine() for a writer of the table kFormat (the format it was made
  // with): the record's layout is then constant where this is compiled.
  template <const TableFormat& kFormat>
  Status OnDataLineOf(SectionKind section, const DataLine& data) {
    if (used_ + kFormat.record_size > kBlockSize && !Flush()) {
      return WriteError();
    }
    EncodeRecord(kFormat, section, data, buffer_.get() + used_);
    used_ += kFormat.record_size;
    return Status::Ok();
  }
  // If the table was created: appends the terminator and closes it.
  Status Finish();
  // Closes the table with the records written so far, without terminator.
  void Abandon() { (void)Close(); }
  // Returns true once the table has been created.
  bool created() const { return created_; }
  // Bytes of the table before its terminator; valid once Finish() succeeded.
  uint64_t records_size() const { return written_ - format_.terminator.size(); }

 private:
  // Hands the gathered bytes to the sink; returns false if that failed,
  // after cutting the table back to its last whole record.
  bool Flush();
  // Writes what is gathered and closes the table, if it is open.
  Status Close();
  // Returns the error of a table whose bytes could not be written.
  Status WriteError() const;

  const TableFormat& format_;
  FileSystem* fs_;
  uint64_t written_ = 0;  // bytes the sink has taken
  std::unique_ptr<ByteSink> sink_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
  bool created_ = false;
};

}  // namespace brixnel

#endif  // BRIXNEL_TABLES_TABLE_WRITER_H_
