#ifndef BRIXNEL_TABLES_TABLE_WRITER_H_
#define BRIXNEL_TABLES_TABLE_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <memory>

#include "common/data_line.h"
#include "common/error.h"
#include "common/section_kind.h"
#include "files/file_system.h"
#include "platform/write_behind.h"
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
//
// A full block is written behind (see platform/write_behind.h) while the
// next one is filled, so a failed write may come to light a block later.
// It is then still the failure reported, by the next call or by Finish()
// or Abandon(), and the records made after that block are not written: the
// table and the message are those of a writer that waited for each block.
class TableWriter {
 public:
  // Bytes gathered before they are handed to the sink: a first block, and
  // then, for a table that outgrows it, larger ones written behind. Each
  // block handed to the thread costs two hand-overs between the threads,
  // and waking a thread can take tens of microseconds, so the blocks behind
  // are large enough to make that rare.
  //
  // The first block starts small, room for the table of a typical
  // hand-written file (a hundred records), and grows to its full size before
  // anything is written: such a table touches a page of memory or two, not
  // also the page behind a full block that the allocator writes its header
  // into, while the sink sees the same writes either way.
  static constexpr size_t kStartBlockSize = 2 * 1024;
  static constexpr size_t kFirstBlockSize = 64 * 1024;
  static constexpr size_t kBlockSize = 1024 * 1024;

  // Makes a writer of the table `format` that creates it in `fs` (not
  // owned); nothing is created yet.
  TableWriter(const TableFormat& format, FileSystem* fs);

  // Returns true for the sections whose data lines this table is made from.
  bool Handles(SectionKind section) const { return format_.handles(section); }
  // Creates the table at the first header of a section it is made from.
  Status OnHeader(SectionKind section);
  // Appends the record of `data`, a data line of `section`, to a writer of
  // the table kFormat (the format it was made with): the record's layout is
  // then constant where this is compiled.
  template <const TableFormat& kFormat>
  Status OnDataLineOf(SectionKind section, const DataLine& data) {
    if (used_ + kFormat.record_size > capacity_ && !Flush()) {
      return WriteError();
    }
    EncodeRecord(kFormat, section, data, buffer_.get() + used_);
    used_ += kFormat.record_size;
    return Status::Ok();
  }
  // Readies the table to wait, open and without its terminator, until its
  // run knows whether it is complete (then Finish()) or not (Abandon()): a
  // table written behind has its records written, its thread ended and its
  // large blocks released; a table of one block keeps its bytes gathered,
  // to be written with its terminator. Returns the error of a block that
  // failed behind.
  Status Suspend();
  // If the table was created: appends the terminator and closes it.
  Status Finish();
  // Closes the table with the records appended so far, without terminator,
  // for a pass that ends on an error. Returns the write error if a block
  // handed off earlier failed: that failure came first, so it is the one
  // the pass reports; then the later records are dropped.
  Status Abandon();
  // Returns true once the table has been created.
  bool created() const { return created_; }

 private:
  // Makes room in a full block: grows a first block short of its full size,
  // else hands the gathered bytes on: the first block is written here and
  // now, later ones behind, after the block before them. Returns false if
  // the first block, or the block before, failed.
  bool Flush();
  // Waits for the block being written behind, if any; returns false if it
  // failed, now or earlier, after cutting the table back to its last whole
  // record.
  bool Settle();
  // Goes over to large blocks written behind, once, if memory allows.
  void StartWritingBehind();
  // Writes the gathered bytes here and now; returns false if that failed,
  // after cutting the table back.
  bool WriteGathered();
  // Counts `taken` bytes of `asked` as written; if they fall short, marks
  // the table failed and cuts it back to its last whole record, and returns
  // false.
  bool Count(size_t taken, size_t asked);
  // Writes what is gathered, if the blocks before it were written, and
  // closes the table, if it is open.
  Status Close();
  // Returns the error of a table whose bytes could not be written.
  Status WriteError() const;

  const TableFormat& format_;
  FileSystem* fs_;
  uint64_t written_ = 0;  // bytes the sink has taken
  std::unique_ptr<ByteSink> sink_;
  std::unique_ptr<char[]> buffer_;     // the block being filled
  std::unique_ptr<char[]> spare_;      // the block being written behind
  size_t capacity_ = kStartBlockSize;  // of each block
  size_t used_ = 0;
  size_t handed_ = 0;  // bytes of the block being written behind
  bool failed_ = false;
  bool tried_behind_ = false;  // StartWritingBehind() has run
  bool created_ = false;
  // Declared after what it uses (the sink and the blocks), so that it is
  // destroyed first, waiting for its block.
  std::unique_ptr<WriteBehind> behind_;
};

}  // namespace brixnel

#endif  // BRIXNEL_TABLES_TABLE_WRITER_H_
