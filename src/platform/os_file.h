#ifndef BRIXNEL_PLATFORM_OS_FILE_H_
#define BRIXNEL_PLATFORM_OS_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "files/file_store.h"

namespace brixnel {

// An open file of the platform, in binary mode, closed when destroyed.
// Move-only; a default-made OsFile is closed.
class OsFile {
 public:
  OsFile() = default;
  ~OsFile();
  OsFile(OsFile&& other) noexcept;
  OsFile& operator=(OsFile&& other) noexcept;
  OsFile(const OsFile&) = delete;
  OsFile& operator=(const OsFile&) = delete;

  // Opens the existing regular file `path` for reading. Something that is no
  // regular file once links are followed (a directory, FIFO, socket or
  // device) is refused without waiting on it. Stores the open file's stamp
  // in *stamp; returns the open file, or why it could not be opened.
  static FileResult<OsFile> OpenRegularForReading(const std::string& path,
                                                  FileStamp* stamp);
  // Opens the regular file `path` for writing, creating it empty if it does
  // not exist; an existing file keeps its bytes. Something that is no
  // regular file once links are followed is refused without waiting on it
  // (a FIFO without a reader, say). In a shared directory, another user's
  // link or file there is refused (see MayUseName). Stores the open file's
  // stamp in *stamp; returns a closed OsFile on failure, also when the stamp
  // cannot be read.
  static OsFile OpenRegularForWriting(const std::string& path,
                                      FileStamp* stamp);

  // Returns the stamp of the file that standard output is, or why it cannot
  // be examined (on Windows: a console or pipe, no disk file).
  static FileResult<FileStamp> StampOfStandardOutput();
  // Looks `path` up, links followed: kNone if something exists there,
  // kNotFound if nothing does, else why it cannot be looked up. With kNone,
  // stores the stamp of what is there in *stamp (if not null); a stamp that
  // cannot be read is a kIo.
  static FileProblem Lookup(const std::string& path,
                            FileStamp* stamp = nullptr);
  // Returns the reason for the platform's last failure (errno, or
  // GetLastError() on Windows) to create or write a file: a name not found
  // there means a missing directory.
  static FileProblem ProblemOfLastWriteFailure();

  // Returns true while the file is open.
  bool is_open() const { return handle_ != kClosed; }
  // Reads up to `capacity` bytes; returns their count (0 at the end of the
  // file), or kIo on a read error.
  FileResult<size_t> Read(char* buffer, size_t capacity);
  // Writes `size` bytes; returns how many were written, less than `size`
  // only when writing failed (a full disk or the file-size limit, say).
  size_t Write(const char* data, size_t size);
  // Sets the file's length to `size` bytes; returns false on failure.
  bool Truncate(uint64_t size);
  // True if the file system that holds the file writes the data of a file
  // emptied by Truncate(0) to its device when the file is closed, on the
  // thread that closes it (ext4 does, for a file replaced by truncation).
  // False where that is not known.
  bool IsWrittenBackAtCloseOnceEmptied() const;
  // Starts writing the file's written bytes to its device, without waiting
  // for that to end; nothing where the platform has no such call.
  void StartWriteBack();
  // Returns the file's current stamp, or kIo if it cannot be read.
  FileResult<FileStamp> Stamp() const;
  // Takes the exclusive lock of the file without waiting, held as long as
  // this file or a duplicate of it is open; returns false if another open
  // file holds it, or if the platform cannot lock the file.
  bool TryLockExclusive();
  // Takes the shared lock of the file, which other shared locks allow and
  // the exclusive one does not, held like the exclusive one. With `wait`,
  // waits while another open file holds the exclusive lock; without it,
  // returns false at once then. Also false if the platform cannot lock it.
  bool LockShared(bool wait);
  // Releases the lock this open file holds, if it holds one.
  void Unlock();
  // Returns another open file for the same open file (position, lock), or
  // a closed OsFile on failure.
  OsFile Duplicate() const;
  // Closes the file; returns false if the platform reports data lost.
  bool Close();

 private:
  static constexpr intptr_t kClosed = -1;
#ifndef _WIN32
  // OpenRegularForWriting() where the name's directory is shared (sticky
  // and writable by all): another user's link is not followed, and another
  // user's file not written (see MayUseName).
  static OsFile OpenInSharedDirectory(const std::string& path,
                                      FileStamp* stamp);
#endif
  explicit OsFile(intptr_t handle) : handle_(handle) {}
  intptr_t handle_ = kClosed;  // a descriptor, or a Windows HANDLE
};

// Returns the names in the directory `directory` ("" for the current one),
// "." and ".." left out, in the platform's order; kNotFound if it does not
// exist, kIo if it cannot be listed. A listing that fails part-way gives
// the names read so far.
FileResult<std::vector<std::string>> ListDirectoryNames(
    const std::string& directory);

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_OS_FILE_H_
