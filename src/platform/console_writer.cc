/*
 * Gathers console text in blocks lent by the callers and converts line ends only as the bytes
 * leave. Write() copies into the block, and Flush() sends it through WriteAllWaiting(), so a block
 * holds unconverted bytes and its capacity counts each LF as one. Constructor and destructor keep
 * the live writers linked from newest_writer, the list FlushConsoleWriters() walks.
 */
#include "platform/console_writer.h"

#include <cstring>

#include "platform/handle_io.h"

namespace brixnel {
namespace {

// The writers alive, newest first, for FlushConsoleWriters().
ConsoleWriter* newest_writer = nullptr;

// Writes `size` bytes as they are, waiting while the handle takes nothing.
bool WriteRawWaiting(ConsoleHandle handle, const char* data, size_t size) {
  return WriteAll(handle, data, size) == size;
}

}  // namespace

ConsoleHandle StandardHandle(ConsoleStream stream) {
#ifdef _WIN32
  return GetStdHandle(stream == ConsoleStream::kOutput ? STD_OUTPUT_HANDLE
                                                       : STD_ERROR_HANDLE);
#else
  return stream == ConsoleStream::kOutput ? STDOUT_FILENO : STDERR_FILENO;
#endif
}

bool WriteAllWaiting(ConsoleHandle handle, std::string_view bytes,
                     const char* line_end) {
  if (std::strcmp(line_end, "\n") == 0) {
    return WriteRawWaiting(handle, bytes.data(), bytes.size());
  }
  // Each LF becomes the line end on the way, through a block on the stack:
  // the C runtime's text mode does the same, and this allocates nothing.
  const size_t end_size = std::strlen(line_end);
  char block[4096];
  size_t used = 0;
  for (char c : bytes) {
    // Room for a whole line end is required before any byte, so none is split: with CR LF, a block
    // holding 4095 bytes goes out first, even if a plain character follows.
    if (used + end_size > sizeof block) {
      if (!WriteRawWaiting(handle, block, used)) return false;
      used = 0;
    }
    if (c == '\n') {
      std::memcpy(block + used, line_end, end_size);
      used += end_size;
    } else {
      block[used++] = c;
    }
  }
  return WriteRawWaiting(handle, block, used);
}

ConsoleWriter::ConsoleWriter(ConsoleHandle handle, const char* line_end,
                             char* block, size_t capacity)
    : handle_(handle),
      line_end_(line_end),
      block_(block),
      capacity_(capacity),
      next_(newest_writer) {
  newest_writer = this;
}

ConsoleWriter::~ConsoleWriter() {
  Flush();
  // Walking the links rather than the writers lets the head and a middle entry be removed alike,
  // so writers may end in any order.
  for (ConsoleWriter** link = &newest_writer; *link != nullptr;
       link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
}

size_t ConsoleWriter::Write(const char* data, size_t size) {
  if (problem_ != FileProblem::kNone || size == 0) return 0;
  // Since used_ never exceeds capacity_, the subtraction cannot wrap, as used_ + size could. An
  // exact fit is still gathered: 6 held of 8 takes 2 more.
  if (size > capacity_ - used_) {
    if (Flush() != FileProblem::kNone) return 0;
    if (size >= capacity_) {
      if (!WriteAllWaiting(handle_, {data, size}, line_end_)) {
        problem_ = FileProblem::kIo;
        return 0;
      }
      return size;
    }
  }
  std::memcpy(block_ + used_, data, size);
  used_ += size;
  return size;
}

FileProblem ConsoleWriter::Flush() {
  if (used_ > 0 && problem_ == FileProblem::kNone &&
      !WriteAllWaiting(handle_, {block_, used_}, line_end_)) {
    problem_ = FileProblem::kIo;
  }
  // Reset after a failure too, which drops the bytes; after a success it keeps the destructor from
  // writing them twice.
  used_ = 0;
  return problem_;
}

bool ConsoleWriter::Close() { return Flush() == FileProblem::kNone; }

void FlushConsoleWriters() {
  for (ConsoleWriter* writer = newest_writer; writer != nullptr;
       writer = writer->next_) {
    // One writer's failure stays in its own problem_ and does not keep the older ones from being
    // flushed.
    writer->Flush();
  }
}

}  // namespace brixnel
