#ifndef BRIXNEL_COMMON_IO_H_
#define BRIXNEL_COMMON_IO_H_

#include <cstddef>
#include <memory>
#include <string>

namespace brixnel {

// Where the definition file's bytes come from. Raw bytes: line ends and the
// 0x1A end mark are the line reader's business, not the source's.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `capacity` bytes into `buffer` and stores their count in
  // *got (0 only at the end of the data); returns false on a read error.
  virtual bool Read(char* buffer, size_t capacity, size_t* got) = 0;
};

// Where a table's bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Appends `size` bytes; returns false if they could not be written.
  virtual bool Write(const char* data, size_t size) = 0;
  // Makes everything written durable to the platform and releases the sink;
  // returns false if anything written is lost. Called once, last.
  virtual bool Close() = 0;
};

// The outside world of one run: the definition file and the table files.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens `path` for reading from its start; returns null if it cannot be
  // opened or is not a regular readable file (a directory, say).
  virtual std::unique_ptr<ByteSource> OpenInput(const std::string& path) = 0;
  // Creates the table `name` empty, truncating any file of that name;
  // returns null if it cannot be created.
  virtual std::unique_ptr<ByteSink> CreateTable(const std::string& name) = 0;
};

}  // namespace brixnel

#endif  // BRIXNEL_COMMON_IO_H_
