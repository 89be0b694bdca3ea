#ifndef BRIXNEL_TABLES_TABLE_WRITER_H_
#define BRIXNEL_TABLES_TABLE_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>

#include "common/data_line.h"
#include "common/error.h"
#include "common/invariant.h"
#include "common/section_kind.h"
#include "files/file_system.h"
#include "platform/background_task.h"
#include "platform/write_behind.h"
#include "tables/table_format.h"

namespace brixnel {

// The blocks of one table's file, whatever the table: the part of its writer
// that needs no layout but the record size, compiled once for both tables.
// TableWriter below is the writer of one table type over it.
//
// A table is created at the first header of a section it is made from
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
class TableBlocks {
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
  // A table file found at least this large is emptied behind (see Create()).
  static constexpr uint64_t kEmptyBehindFrom = 4 * 1024 * 1024;

  // Makes the blocks of the table file `name`, of `record_size`-byte
  // records ended by `terminator`, created in `fs` (not owned); nothing is
  // created yet.
  TableBlocks(const char* name, size_t record_size, std::string_view terminator,
              FileSystem* fs);
  TableBlocks(const TableBlocks&) = delete;
  TableBlocks& operator=(const TableBlocks&) = delete;

  // Creates the table, unless it was created already. A large file found
  // there is emptied behind; if that fails, the next call that writes, or
  // Suspend(), Finish() or Abandon(), reports that the table cannot be
  // created, and the file is left as it was.
  Status Create();
  // Returns room for the next `size` bytes of records, to be filled and
  // then counted by Used(); null if a block could not be written, which is
  // then failure().
  char* Room(size_t size) {
    if (used_ + size > capacity_ && !Flush().ok()) return nullptr;
    BRIXNEL_ASSERT(buffer_ != nullptr && used_ + size <= capacity_);
    return buffer_.get() + used_;
  }
  // Counts `size` bytes filled at Room(size).
  void Used(size_t size) { used_ += size; }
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
  // Returns the table's first failure: its bytes could not be written, or
  // its file could not be emptied (OK while none failed).
  const Status& failure() const { return failure_; }
  // Returns the error of a table whose bytes could not be written.
  Status WriteError() const;

 private:
  // Makes room in a full block: grows a first block short of its full size,
  // else hands the gathered bytes on: the first block is written here and
  // now, later ones behind, after the block before them. Returns the write
  // error if the first block, or the block before, failed.
  Status Flush();
  // Waits for the emptying of the table file begun by Create(), if any;
  // returns the table's failure so far, that of the emptying included.
  Status Emptied();
  // Waits for the block being written behind, if any; returns the write
  // error if it failed, now or earlier, after cutting the table back to its
  // last whole record.
  Status Settle();
  // Goes over to large blocks written behind, once, if memory allows.
  void StartWritingBehind();
  // Writes the gathered bytes here and now; returns the write error if that
  // failed, after cutting the table back.
  Status WriteGathered();
  // Counts `taken` bytes of `asked` as written; if they fall short, keeps
  // the write error as the table's failure, cuts the table back to its last
  // whole record, and returns the error.
  Status Count(size_t taken, size_t asked);
  // Writes what is gathered, if the blocks before it were written, and
  // closes the table, if it is open.
  Status Close();

  const char* name_;
  size_t record_size_;
  std::string_view terminator_;
  FileSystem* fs_;
  uint64_t written_ = 0;  // bytes the sink has taken
  std::unique_ptr<CuttableSink> sink_;
  // Empties the table file, when it was large; declared after the sink, so
  // that it is destroyed first, waiting for the emptying.
  std::unique_ptr<BackgroundTask> emptying_;
  std::unique_ptr<char[]> buffer_;     // the block being filled
  std::unique_ptr<char[]> spare_;      // the block being written behind
  size_t capacity_ = kStartBlockSize;  // of each block
  size_t used_ = 0;    // of the block being filled: <= capacity_
  size_t handed_ = 0;  // bytes of the block being written behind: <= capacity_
  Status failure_;     // the first write that failed: the table stays failed
  bool tried_behind_ = false;  // StartWritingBehind() has run
  bool created_ = false;
  // Declared after what it uses (the sink and the blocks), so that it is
  // destroyed first, waiting for its block.
  std::unique_ptr<WriteBehind> behind_;
};

// Writes the table `Table` (SwitchesTable or AnimatedTable) from the data
// lines of its sections, with its layout as constants where it is compiled.
template <class Table>
class TableWriter : public TableBlocks {
 public:
  // Makes a writer of the table that creates it in `fs` (not owned);
  // nothing is created yet.
  explicit TableWriter(FileSystem* fs)
      : TableBlocks(Table::kName, Table::kRecordSize, Table::kTerminator, fs) {}

  // Creates the table at the first header of a section it is made from.
  Status OnHeader(SectionKind section) {
    // The animated table's sections share it: only its first header starts
    // it, so later [FLATS] or [TEXTURES] sections add to it instead of
    // truncating it. [SWITCHES] may stand once only.
    return Table::Handles(section) ? Create() : Status::Ok();
  }
  // Appends the record of `data`, a data line of `section`, one of the
  // table's sections.
  Status OnDataLine(SectionKind section, const DataLine& data) {
    char* record = Room(Table::kRecordSize);
    if (record == nullptr) return failure();
    Table::Encode(section, data, record);
    Used(Table::kRecordSize);
    return Status::Ok();
  }
};

}  // namespace brixnel

#endif  // BRIXNEL_TABLES_TABLE_WRITER_H_
