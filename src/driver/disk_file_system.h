#ifndef BRIXNEL_DRIVER_DISK_FILE_SYSTEM_H_
#define BRIXNEL_DRIVER_DISK_FILE_SYSTEM_H_

#include <memory>
#include <string>

#include "common/io.h"

namespace brixnel {

// The real file system: the input by its path, the tables by their names in
// the current directory. Files are opened in binary mode on every platform;
// line ends are the line reader's business.
class DiskFileSystem : public FileSystem {
 public:
  // Opens a regular file for reading; null for a directory or on failure.
  std::unique_ptr<ByteSource> OpenInput(const std::string& path) override;
  // Creates or truncates `name` for writing; null on failure, and null when
  // `name` is the file last opened as input.
  std::unique_ptr<ByteSink> CreateTable(const std::string& name) override;

 private:
  std::string input_path_;  // the path last given to OpenInput()
};

}  // namespace brixnel

#endif  // BRIXNEL_DRIVER_DISK_FILE_SYSTEM_H_
