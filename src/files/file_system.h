#ifndef BRIXNEL_FILES_FILE_SYSTEM_H_
#define BRIXNEL_FILES_FILE_SYSTEM_H_

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "files/byte_stream.h"

namespace brixnel {

// The outside world of one run: its inputs (the definition file for
// brixnel, the tables for brixdump) and the files it writes.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  // Opens `path` for reading from its start; returns the source, or why it
  // cannot be opened or is not a regular readable file (a directory, FIFO
  // or device), without waiting on it. Every later opening of the same
  // path, and every read, must find what the first opening found (see
  // ByteSource::Read).
  virtual FileResult<std::unique_ptr<ByteSource>> OpenInput(
      const std::string& path) = 0;
  // Looks `path` up, links followed: kNone if something exists there,
  // kNotFound if nothing does, else why it cannot be looked up.
  virtual FileProblem Lookup(const std::string& path) = 0;
  // Names the tables the run may create, before it creates the first, so
  // that a table that is another table is refused, also in a run that
  // creates only one of them.
  virtual void SetTableNames(const std::vector<std::string>& names) = 0;
  // A table file opened for this run: its sink, null if it could not be
  // opened, and the size the file had.
  struct OpenedTable {
    std::unique_ptr<CuttableSink> sink;
    uint64_t old_size = 0;
  };
  // Opens the table `name` for this run, creating a missing file but not
  // yet emptying one that exists: the caller empties it with Cut(0) before
  // anything else is done with the sink (emptying a large file takes the
  // platform a while, which the caller may spend on other work). The sink is
  // null, and the file left untouched, if it cannot be opened, if it is no
  // regular file once links are followed (nothing waits on a FIFO), if it is
  // an input of the run or the file of another table name, or if another
  // run is writing that file. The file stays reserved to this run until the
  // file system is destroyed.
  virtual OpenedTable OpenTable(const std::string& name) = 0;
  // Creates a sink whose bytes replace the file `path` only when its Close()
  // succeeds; destroyed without that, it leaves `path` as it was. Returns
  // the sink, or why it cannot be created (kIsInput for an input of the
  // run).
  virtual FileResult<std::unique_ptr<ByteSink>> CreateOutput(
      const std::string& path) = 0;
  // Takes, for reading, the lock of each table file `paths` name (links
  // followed; the lock a run holds from starting a table until it ends),
  // waiting while a run writes one, so that no run writes them while the
  // lock is held. Every later opening of one of `paths` must find the file
  // that was locked. Returns the locks, or why a file cannot be opened or
  // locked, with its index in *failed.
  virtual FileResult<std::unique_ptr<HeldLock>> LockForReading(
      const std::vector<std::string>& paths, size_t* failed) = 0;
  // Returns true if standard output is the same file as the input `path`,
  // which this run has opened.
  virtual bool IsStandardOutput(const std::string& path) = 0;
  // Returns true if `path`, links followed, is the file that standard output
  // is open on (/dev/stdout, /dev/fd/1, or that file by its own name).
  virtual bool NamesStandardOutput(const std::string& path) = 0;
  // Lists the directory `directory` as FileStore::ListDirectory does.
  virtual FileResult<std::vector<std::string>> ListDirectory(
      const std::string& directory) = 0;
};

}  // namespace brixnel

#endif  // BRIXNEL_FILES_FILE_SYSTEM_H_
