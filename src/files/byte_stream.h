#ifndef BRIXNEL_FILES_BYTE_STREAM_H_
#define BRIXNEL_FILES_BYTE_STREAM_H_

// The byte streams a run reads and writes: the words the scanner, the tables
// and both programs share, whatever holds the files.

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/file_problem.h"
#include "files/file_result.h"

namespace brixnel {

class LendingSource;

// Where the definition file's bytes come from. Raw bytes: line ends and the
// 0x1A end mark are the line reader's business, not the source's.
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  // Reads up to `capacity` bytes into `buffer`; returns their count (0 only
  // at the end of the data), or kIo on a read error. Fails with kChanged
  // when the bytes can no longer be trusted: the file is not the one, or
  // not in the state, that the run's first opening found.
  virtual FileResult<size_t> Read(char* buffer, size_t capacity) = 0;
  // The number of bytes the source holds, if it knows it (a file's size as
  // its first opening found it), else kUnknownSize: a hint for sizing a
  // buffer, never a promise about what Read() delivers.
  virtual uint64_t expected_size() const { return kUnknownSize; }

  static constexpr uint64_t kUnknownSize = UINT64_MAX;

  // The same source as a LendingSource, if it is one, else null.
  virtual LendingSource* AsLending() { return nullptr; }
};

// Bytes a source lends out of a buffer of its own instead of copying them:
// `size` bytes at `data` (none at the end of the data). The borrower may
// also write the kHeadroom bytes before `data` and the kTailroom bytes after
// data + size, to put a few bytes before the block and a margin of its
// choice after it.
struct LentBytes {
  static constexpr size_t kHeadroom = 256;
  static constexpr size_t kTailroom = 128;
  char* data = nullptr;
  size_t size = 0;
  // Set by a source that scans each block before lending it (see
  // platform/read_ahead.h), on a thread of its own, for the borrower:
  //   - scanned: `stop` is the offset of the first `stop_byte` in the block,
  //     or `size` if there is none;
  //   - summed: `sum` is the Checksum (common/checksum.h) value of every
  //     byte lent so far, this block's included, up to, not including, the
  //     first `stop_byte` of the whole source.
  //   - marks: if not null, bit i % 64 of marks[i / 64] is the mark that
  //     the borrower's own function (ReadAhead::Scan::mark) gave data[i].
  bool scanned = false;
  bool summed = false;
  char stop_byte = 0;
  size_t stop = 0;
  uint64_t sum = 0;
  const uint64_t* marks = nullptr;
};

// A source that reads into buffers of its own and can hand them out: the
// reader of a large input then reads its bytes where they arrived, and no
// copy of them is made on its way. A reader uses Lend() or Read(), not both.
class LendingSource : public ByteSource {
 public:
  // Takes back the bytes lent before, if any, and lends the next ones: as
  // Read() would deliver them, at most a block, failing where Read() would.
  // They are the borrower's, margins included, until the next Lend() or the
  // source's end.
  virtual FileResult<LentBytes> Lend() = 0;
  LendingSource* AsLending() override { return this; }
};

// Returns the next bytes of `source`, for a reader that takes each block
// whole: lent by a lending source, else read into `buffer` (`capacity`
// bytes) and given as bytes there, with no margins and no scan.
inline FileResult<LentBytes> ReadOrLend(ByteSource* source, char* buffer,
                                        size_t capacity) {
  if (LendingSource* lender = source->AsLending()) return lender->Lend();
  const FileResult<size_t> read = source->Read(buffer, capacity);
  if (!read.ok()) return read.problem();
  LentBytes bytes;
  bytes.data = buffer;
  bytes.size = read.value();
  return bytes;
}

// Where a table's bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  // Appends `size` bytes; returns how many were written, fewer than `size`
  // only if writing failed.
  virtual size_t Write(const char* data, size_t size) = 0;
  // Makes everything written durable to the platform and releases the sink;
  // returns false if anything written is lost. Called once, last.
  virtual bool Close() = 0;
};

// A sink whose bytes can be taken back: a table's file, cut back to its
// whole records when a write fails part-way. Streams and outputs that
// appear only whole are no CuttableSink.
class CuttableSink : public ByteSink {
 public:
  // Shortens what was written to its first `size` bytes; returns false if
  // that failed.
  virtual bool Cut(uint64_t size) = 0;
};

// A sink that appends everything written to a string (not owned): console
// text gathered in memory.
class TextSink : public ByteSink {
 public:
  explicit TextSink(std::string* text) : text_(text) {}
  size_t Write(const char* data, size_t size) override {
    text_->append(data, size);
    return size;
  }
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
