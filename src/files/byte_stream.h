#ifndef BRIXNEL_FILES_BYTE_STREAM_H_
#define BRIXNEL_FILES_BYTE_STREAM_H_

// The byte streams a run reads and writes, and why a file fails: the words
// the scanner, the tables and both programs share, whatever holds the files.

#include <cstddef>
#include <cstdint>
#include <string>

namespace brixnel {

// Why a file could not be looked up, opened or read. The words for each
// reason are the business of the program that prints them.
enum class FileProblem {
  kNone,         // no problem
  kNotFound,     // nothing exists at the path (a dangling link included)
  kPermission,   // the file, or a directory on the way, may not be entered
  kIsDirectory,  // the path names a directory
  kNotRegular,   // the path names a FIFO, socket or device
  kLinkLoop,     // symbolic links that never end in a file
  kIo,           // the platform reported an I/O error
  kChanged,      // the file is no longer what the run's first opening found
  kReadOnly,     // a file to be written lies on a read-only file system
  kNoDirectory,  // the directory a file is to be written in does not exist
  kIsInput,      // a file to be written is an input of the run
};

// Where the definition file's bytes come from. Raw bytes: line ends and the
// 0x1A end mark are the line reader's business, not the source's.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `capacity` bytes into `buffer` and stores their count in
  // *got (0 only at the end of the data); returns false on a read error.
  // Also returns false when the bytes can no longer be trusted: the file is
  // not the one, or not in the state, that the run's first opening found.
  virtual bool Read(char* buffer, size_t capacity, size_t* got) = 0;
  // Why the last Read() failed: kIo or kChanged (kNone while none failed).
  virtual FileProblem problem() const = 0;
  // The number of bytes the source holds, if it knows it (a file's size as
  // its first opening found it), else kUnknownSize: a hint for sizing a
  // buffer, never a promise about what Read() delivers.
  virtual uint64_t expected_size() const { return kUnknownSize; }

  static constexpr uint64_t kUnknownSize = UINT64_MAX;
};

// Where a table's bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Appends `size` bytes; returns how many were written, fewer than `size`
  // only if writing failed.
  virtual size_t Write(const char* data, size_t size) = 0;
  // Shortens what was written to its first `size` bytes; returns false if
  // that failed.
  virtual bool Cut(uint64_t size) = 0;
  // Makes everything written durable to the platform and releases the sink;
  // returns false if anything written is lost. Called once, last.
  virtual bool Close() = 0;
};

// A sink that appends everything written to a string (not owned): console
// text gathered in memory, a stream that cannot be cut.
class TextSink : public ByteSink {
 public:
  explicit TextSink(std::string* text) : text_(text) {}
  size_t Write(const char* data, size_t size) override {
    text_->append(data, size);
    return size;
  }
  bool Cut(uint64_t /*size*/) override { return false; }
  bool Close() override { return true; }

 private:
  std::string* text_;
};

// A lock held until the object is destroyed.
class HeldLock {
 public:
  virtual ~HeldLock() = default;
};

}  // namespace brixnel

#endif  // BRIXNEL_FILES_BYTE_STREAM_H_
