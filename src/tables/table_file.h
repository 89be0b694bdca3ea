#ifndef BRIXNEL_TABLES_TABLE_FILE_H_
#define BRIXNEL_TABLES_TABLE_FILE_H_

#include <cstddef>
#include <cstring>
#include <memory>
#include <string>

#include "common/error.h"
#include "common/io.h"

namespace brixnel {

// One output table: created on demand, fed whole records, written to its
// sink in large blocks. Failures are reported with the table's name:
// "Cannot open NAME for writing" and "Error writing NAME".
class TableFile {
 public:
  // Bytes gathered before they are handed to the sink.
  static constexpr size_t kBlockSize = 64 * 1024;

  // Makes a table that is not open yet, named `name` in `fs` (not owned).
  TableFile(FileSystem* fs, std::string name);

  // Returns true once Create() has succeeded.
  bool is_open() const { return sink_ != nullptr; }

  // Creates the table empty, truncating any file of its name.
  Status Create();

  // Appends `size` bytes (at most kBlockSize); the table must be open.
  Status Append(const char* data, size_t size) {
    if (used_ + size > kBlockSize) {
      Status flushed = Flush();
      if (!flushed.ok()) return flushed;
    }
    std::memcpy(buffer_.get() + used_, data, size);
    used_ += size;
    return Status::Ok();
  }

  // If the table is open: appends `terminator` and closes it.
  Status Finish(const char* terminator, size_t size);

  // Writes what is gathered and closes the table, if it is open.
  Status Close();

 private:
  Status Flush();

  FileSystem* fs_;
  std::string name_;
  std::unique_ptr<ByteSink> sink_;
  std::unique_ptr<char[]> buffer_;
  size_t used_ = 0;
};

}  // namespace brixnel

#endif  // BRIXNEL_TABLES_TABLE_FILE_H_
