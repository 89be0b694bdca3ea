#ifndef BRIXNEL_TABLES_TABLE_FILE_H_
#define BRIXNEL_TABLES_TABLE_FILE_H_

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "common/error.h"
#include "common/io.h"

namespace brixnel {

// One output table: created on demand, fed whole records, written to its
// sink in large blocks. Failures are reported with the table's name:
// "Cannot open NAME for writing" and "Error writing NAME". A table whose
// write fails part-way is cut back to its last whole record, so that what
// is left is records only, without a partial record or terminator.
class TableFile {
 public:
  // Bytes gathered before they are handed to the sink.
  static constexpr size_t kBlockSize = 64 * 1024;

  // Makes a table of `record_size`-byte records that is not open yet, named
  // `name` in `fs` (not owned).
  TableFile(FileSystem* fs, std::string name, size_t record_size);

  // Returns true once Create() has succeeded.
  bool is_open() const { return sink_ != nullptr; }

  // Creates the table empty, truncating any file of its name.
  Status Create();

  // Returns room for the next `size` bytes (at most kBlockSize) of the open
  // table, to be filled by the caller; null if writing out the bytes before
  // them failed, which WriteError() then reports.
  char* Reserve(size_t size) {
    if (used_ + size > kBlockSize && !Flush()) return nullptr;
    char* room = buffer_.get() + used_;
    used_ += size;
    return room;
  }

  // Appends `size` bytes (at most kBlockSize) to the open table.
  Status Append(const char* data, size_t size) {
    char* room = Reserve(size);
    if (room == nullptr) return WriteError();
    std::memcpy(room, data, size);
    return Status::Ok();
  }

  // Returns the error of a table whose bytes could not be written.
  Status WriteError() const;

  // If the table is open: appends `terminator` and closes it.
  Status Finish(const char* terminator, size_t size);

  // Writes what is gathered and closes the table, if it is open.
  Status Close();

 private:
  // Hands the gathered bytes to the sink; returns false if that failed,
  // after cutting the table back to its last whole record.
  bool Flush();

  FileSystem* fs_;
  std::string name_;
  size_t record_size_;
  uint64_t written_ = 0;  // bytes the sink has taken
  std::unique_ptr<ByteSink> sink_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
};

}  // namespace brixnel

#endif  // BRIXNEL_TABLES_TABLE_FILE_H_
