#ifndef BRIXNEL_PLATFORM_CONSOLE_WRITER_H_
#define BRIXNEL_PLATFORM_CONSOLE_WRITER_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "files/file_system.h"

namespace brixnel {

// The line end of text written to a console: CR LF on Windows, LF elsewhere.
#ifdef _WIN32
constexpr char kConsoleLineEnd[] = "\r\n";
#else
constexpr char kConsoleLineEnd[] = "\n";
#endif

// What the console is written through: a file descriptor on POSIX, a handle
// on Windows.
#ifdef _WIN32
using ConsoleHandle = void*;
#else
using ConsoleHandle = int;
#endif

// The two standard streams a program writes to.
enum class ConsoleStream { kOutput, kError };

// Returns the handle of the standard stream `stream`.
ConsoleHandle StandardHandle(ConsoleStream stream);

// Writes `bytes` to `handle` with every LF written as `line_end` ("\n" writes
// the bytes as they are; a CR stays a CR either way). Partial writes and
// interrupted calls are continued, and a handle that would block (a
// non-blocking pipe whose reader is slow) is waited on until it takes more.
// Returns false if writing failed (a closed pipe, a full disk). Allocates
// nothing and takes no lock, so it may run after memory has run out.
bool WriteAllWaiting(ConsoleHandle handle, std::string_view bytes,
                     const char* line_end);

// A standard stream (or any handle) as a sink of text. Bytes are gathered in
// the caller's block and written through WriteAllWaiting() when the block is
// full, at Flush() and Close(), on destruction, and at FlushConsoleWriters();
// a write larger than the block goes out directly. Once a write has failed,
// the writer keeps that problem: later bytes are dropped and Close() returns
// false. Not thread-safe.
class ConsoleWriter : public ByteSink {
 public:
  // Writes to `handle` (not owned, never closed) with LF written as
  // `line_end` (a string that outlives the writer), gathering in the
  // `capacity` bytes at `block` (not owned).
  ConsoleWriter(ConsoleHandle handle, const char* line_end, char* block,
                size_t capacity);
  ConsoleWriter(const ConsoleWriter&) = delete;
  ConsoleWriter& operator=(const ConsoleWriter&) = delete;
  // Writes out what is gathered.
  ~ConsoleWriter() override;

  // Gathers `size` bytes; returns `size`, or 0 once writing has failed.
  size_t Write(const char* data, size_t size) override;
  // Writes out what is gathered; returns kIo if any write failed, now or
  // before, else kNone.
  FileProblem Flush();
  // Flush(); the handle stays open, and the writer may still be written to.
  bool Close() override;

 private:
  friend void FlushConsoleWriters();

  ConsoleHandle handle_;
  const char* line_end_;
  char* block_;
  size_t capacity_;
  size_t used_ = 0;
  // kIo from the first failed write on (kNone before): it allocates
  // nothing, for a writer that may run after memory has run out.
  FileProblem problem_ = FileProblem::kNone;
  ConsoleWriter* next_ = nullptr;  // the next writer alive, newest first
};

// Writes out what every ConsoleWriter alive has gathered, newest first. For
// the end of a program that cannot unwind (a runtime failure); allocates
// nothing.
void FlushConsoleWriters();

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_CONSOLE_WRITER_H_
