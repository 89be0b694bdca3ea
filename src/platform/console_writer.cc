#include "platform/console_writer.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
#else
#include <errno.h>
#include <poll.h>
#include <unistd.h>
#endif

namespace brixnel {
namespace {

// The writers alive, newest first, for FlushConsoleWriters().
ConsoleWriter* newest_writer = nullptr;

// Writes `size` bytes as they are. A handle that takes nothing for now is
// waited on, not taken for a failure.
bool WriteRawWaiting(ConsoleHandle handle, const char* data, size_t size) {
  while (size > 0) {
#ifdef _WIN32
    DWORD ask = size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD n = 0;
    if (!WriteFile(handle, data, ask, &n, nullptr)) return false;
    if (n == 0) {
      Sleep(1);  // a pipe in no-wait mode that is full
      continue;
    }
#else
    ssize_t n = ::write(handle, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (errno != EAGAIN && errno != EWOULDBLOCK) return false;
      struct pollfd ready = {handle, POLLOUT, 0};
      if (::poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
      continue;
    }
    if (n == 0) return false;
#endif
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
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
  for (ConsoleWriter** link = &newest_writer; *link != nullptr;
       link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
}

size_t ConsoleWriter::Write(const char* data, size_t size) {
  if (failed_ || size == 0) return 0;
  if (size > capacity_ - used_) {
    if (!Flush()) return 0;
    if (size >= capacity_) {
      failed_ = !WriteAllWaiting(handle_, {data, size}, line_end_);
      return failed_ ? 0 : size;
    }
  }
  std::memcpy(block_ + used_, data, size);
  used_ += size;
  return size;
}

bool ConsoleWriter::Cut(uint64_t /*size*/) { return false; }

bool ConsoleWriter::Flush() {
  if (used_ > 0 && !failed_) {
    failed_ = !WriteAllWaiting(handle_, {block_, used_}, line_end_);
  }
  used_ = 0;
  return !failed_;
}

bool ConsoleWriter::Close() { return Flush(); }

void FlushConsoleWriters() {
  for (ConsoleWriter* writer = newest_writer; writer != nullptr;
       writer = writer->next_) {
    writer->Flush();
  }
}

}  // namespace brixnel
