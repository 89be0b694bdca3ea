#ifndef BRIXNEL_PLATFORM_OUTPUT_FILE_H_
#define BRIXNEL_PLATFORM_OUTPUT_FILE_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "files/file_system.h"

namespace brixnel {

// A file written in place of `path` that becomes `path` only when Commit()
// succeeds, keeping what `path` is:
//   - a symbolic link is followed, and its target replaced: the link stays;
//   - an existing regular file is replaced by one with its permission bits
//     (and its owner, where the platform allows);
//   - something that exists and is no regular file (a device, a FIFO,
//     standard output by name) is written directly, not replaced;
//   - an existing file with several (hard) links is written over in place
//     once the text is complete, so that every name keeps seeing it: it is
//     cut to nothing and the temporary copied into it, and only a failure
//     during that copy leaves it holding part of the text;
//   - a new file is written unnamed where the platform can (on Linux
//     O_TMPFILE, linked in by Commit()), so that a run ended at any moment
//     leaves nothing behind; replacing an existing file links it under a
//     fresh name just before renaming it over the target, with the ending
//     signals held. Elsewhere the temporary file takes a fresh unpredictable
//     name beside the target, tried until one is free, which an ending
//     signal removes (see RemoveOnEndingSignal);
//   - in a shared directory (sticky and writable by all), another user's
//     link is not followed and another user's file is not written (see
//     MayUseName); this holds for every link on the way to the target.
// Destroyed without Commit(), it leaves `path` as it was (bytes written to a
// device or FIFO directly are gone, of course) and removes its temporary.
class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Starts writing in place of `path`; returns why that failed, or kNone.
  FileProblem Open(const std::string& path);
  // Writes `size` bytes; returns how many were written, fewer only when
  // writing failed.
  size_t Write(const char* data, size_t size);
  // Makes what was written the file `path`; returns false on failure, which
  // leaves `path` as it was. Called once, last.
  bool Commit();

 private:
  // Removes the temporary file, if any, and closes.
  void Discard();

  intptr_t handle_ = -1;  // a descriptor, or a Windows HANDLE
  intptr_t place_ = -1;   // the target, held open to be written in place
  std::string target_;    // the file replaced: `path`, links followed
  std::string temp_;      // the temporary's name, "" if unnamed or direct
  bool direct_ = false;   // written in place: no regular file
  bool unnamed_ = false;  // an O_TMPFILE file
  bool existed_ = false;  // the target existed when opened
};

// Returns a name beside `path` that is hard to guess: `path`, ".tmp" and 16
// hexadecimal digits, fresh on every call.
std::string FreshTemporaryName(const std::string& path);

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_OUTPUT_FILE_H_
