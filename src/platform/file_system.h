#ifndef BRIXNEL_PLATFORM_FILE_SYSTEM_H_
#define BRIXNEL_PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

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

// A lock held until the object is destroyed.
class HeldLock {
 public:
  virtual ~HeldLock() = default;
};

// The outside world of one run: its inputs (the definition file for
// brixnel, the tables for brixdump) and the files it writes.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens `path` for reading from its start; returns null if it cannot be
  // opened or is not a regular readable file (a directory, FIFO or device),
  // without waiting on it, and then stores why in *problem (if not null).
  // Every later opening of the same path, and every read, must find what the
  // first opening found (see ByteSource::Read).
  virtual std::unique_ptr<ByteSource> OpenInput(const std::string& path,
                                                FileProblem* problem) = 0;
  // Opens `path` as above, without the reason of a failure.
  std::unique_ptr<ByteSource> OpenInput(const std::string& path) {
    return OpenInput(path, nullptr);
  }
  // Looks `path` up, links followed: kNone if something exists there,
  // kNotFound if nothing does, else why it cannot be looked up.
  virtual FileProblem Lookup(const std::string& path) = 0;
  // Names the tables the run may create, before it creates the first, so
  // that a table that is another table is refused, also in a run that
  // creates only one of them.
  virtual void SetTableNames(const std::vector<std::string>& names) = 0;
  // Creates the table `name` empty, truncating any file of that name;
  // returns null, leaving the file untouched, if it cannot be created, if it
  // is no regular file once links are followed (nothing waits on a FIFO),
  // if it is an input of the run or the file of another table name, or if
  // another run is writing that file. The file stays reserved to this run
  // until the file system is destroyed.
  virtual std::unique_ptr<ByteSink> CreateTable(const std::string& name) = 0;
  // Creates a sink whose bytes replace the file `path` only when its Close()
  // succeeds; destroyed without that, it leaves `path` as it was. Returns
  // null if it cannot be created, or if `path` is an input of the run, and
  // then stores why in *problem (if not null).
  virtual std::unique_ptr<ByteSink> CreateOutput(const std::string& path,
                                                 FileProblem* problem) = 0;
  // Takes, for reading, the lock of each table file `paths` name (links
  // followed; the lock a run holds from starting a table until it ends),
  // waiting while a run writes one, so that no run writes them while the
  // lock is held. Every later opening of one of `paths` must find the file
  // that was locked. Returns null if a file cannot be opened or locked, with
  // its index in *failed and the reason in *problem.
  virtual std::unique_ptr<HeldLock> LockForReading(
      const std::vector<std::string>& paths, size_t* failed,
      FileProblem* problem) = 0;
  // Returns true if standard output is the same file as the input `path`,
  // which this run has opened.
  virtual bool IsStandardOutput(const std::string& path) = 0;
  // Returns true if `path`, links followed, is the file that standard output
  // is open on (/dev/stdout, /dev/fd/1, or that file by its own name).
  virtual bool NamesStandardOutput(const std::string& path) = 0;
};

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_FILE_SYSTEM_H_
