#ifndef BRIXNEL_FILES_FILE_PROBLEM_H_
#define BRIXNEL_FILES_FILE_PROBLEM_H_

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

}  // namespace brixnel

#endif  // BRIXNEL_FILES_FILE_PROBLEM_H_
