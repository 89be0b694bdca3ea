#ifndef BRIXNEL_FILES_FILE_STORE_H_
#define BRIXNEL_FILES_FILE_STORE_H_

// What holds the files: the disk of the platform, or bytes in memory. A
// store is mechanism only, the calls a run is made of; which file may be
// written, what must stay unchanged and which locks are taken in what order
// are the run's rules (RunFiles), the same over every store.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "files/byte_stream.h"

namespace brixnel {

// Which file an open file is, and the state of its content, as the store
// reports them: a file is the same file when device and file number agree,
// and unchanged when its size and modification time agree as well.
struct FileStamp {
  uint64_t device = 0;
  uint64_t file = 0;
  uint64_t size = 0;
  int64_t modified = 0;  // in the store's own ticks
  bool regular = false;  // a regular file (no directory, FIFO or device)

  // Returns true if both stamps name one file.
  bool SameFile(const FileStamp& other) const {
    return device == other.device && file == other.file;
  }
  // Returns true if both stamps name one file with the same content state.
  bool operator==(const FileStamp& other) const {
    return SameFile(other) && size == other.size &&
           modified == other.modified && regular == other.regular;
  }
  bool operator!=(const FileStamp& other) const { return !(*this == other); }
};

// A file a store has opened, closed when destroyed. Its lock belongs to the
// open file and its duplicates together, and lasts while any is open.
class StoreFile {
 public:
  virtual ~StoreFile() = default;
  // Reads up to `capacity` bytes; returns their count (0 at the end of the
  // file), or kIo on a read error.
  virtual FileResult<size_t> Read(char* buffer, size_t capacity) = 0;
  // Writes `size` bytes; returns how many were written, fewer only when
  // writing failed.
  virtual size_t Write(const char* data, size_t size) = 0;
  // Sets the file's length to `size` bytes; returns false on failure.
  virtual bool Truncate(uint64_t size) = 0;
  // Returns the file's current stamp, or kIo if it cannot be read.
  virtual FileResult<FileStamp> Stamp() const = 0;
  // Takes the exclusive lock without waiting; false if another open file
  // holds a lock of the file, or if the store cannot lock it.
  virtual bool TryLockExclusive() = 0;
  // Takes the shared lock, which other shared locks allow and the exclusive
  // one does not. With `wait`, waits while another holds the exclusive one
  // (a store that cannot wait returns false); without, false at once then.
  virtual bool LockShared(bool wait) = 0;
  // Releases the lock this open file holds, if any.
  virtual void Unlock() = 0;
  // Returns another open file for the same opening (position, lock), or
  // null on failure.
  virtual std::unique_ptr<StoreFile> Duplicate() const = 0;
  // Closes the file; returns false if data was lost. Called once, last.
  virtual bool Close() = 0;
};

// The files of one process, by path.
class FileStore {
 public:
  virtual ~FileStore() = default;
  // Opens the existing regular file `path` for reading, links followed,
  // without waiting on something that is no regular file (which is refused:
  // kIsDirectory, kNotRegular). Stores the open file's stamp in *stamp;
  // returns the open file, or why it could not be opened.
  virtual FileResult<std::unique_ptr<StoreFile>> OpenForReading(
      const std::string& path, FileStamp* stamp) = 0;
  // Opens the regular file `path` for writing, creating it empty if nothing
  // is there; an existing file keeps its bytes. Something that is no regular
  // file, or a name the store may not use (another user's, where others may
  // place names), is refused. Stores the stamp; null on failure.
  virtual std::unique_ptr<StoreFile> OpenForWriting(const std::string& path,
                                                    FileStamp* stamp) = 0;
  // Looks `path` up, links followed: kNone if something exists there (its
  // stamp then in *stamp, if not null), kNotFound if nothing does, else why
  // it cannot be looked up.
  virtual FileProblem Lookup(const std::string& path, FileStamp* stamp) = 0;
  // Returns the stamp of the file standard output is, or why there is none
  // the store can examine.
  virtual FileResult<FileStamp> StampOfStandardOutput() = 0;
  // Takes the exclusive lock of the current directory's tables, waiting
  // while another process holds it; null if it cannot be taken.
  virtual std::unique_ptr<HeldLock> LockTableDirectory() = 0;
  // Creates a sink whose bytes replace the file `path` (links followed)
  // only when its Close() succeeds; destroyed without that, it leaves
  // `path` as it was. Returns the sink, or why it could not be made.
  virtual FileResult<std::unique_ptr<ByteSink>> CreateReplacement(
      const std::string& path) = 0;
  // Returns the names of the entries of the directory `directory` (as
  // written, ending in its separator; "" for the current one), in no
  // particular order, or why it cannot be read.
  virtual FileResult<std::vector<std::string>> ListDirectory(
      const std::string& directory) = 0;
};

}  // namespace brixnel

#endif  // BRIXNEL_FILES_FILE_STORE_H_
