#ifndef BRIXNEL_PLATFORM_STANDARD_OUTPUT_H_
#define BRIXNEL_PLATFORM_STANDARD_OUTPUT_H_

#include <cstddef>
#include <cstdint>

#include "platform/file_system.h"

namespace brixnel {

// The line end of text written to a console: CR LF on Windows, LF elsewhere.
#ifdef _WIN32
constexpr char kConsoleLineEnd[] = "\r\n";
#else
constexpr char kConsoleLineEnd[] = "\n";
#endif

// Standard output as a sink of bytes. It is binary on every platform (made so
// on Windows when the sink is made): line ends are the writer's choice, and a
// CR inside a name must pass unchanged. Cut() is not possible on a stream.
// On POSIX the bytes go straight to the descriptor, and a standard output
// that would block (a non-blocking pipe or terminal) is waited on.
class StandardOutput : public ByteSink {
 public:
  StandardOutput();
  size_t Write(const char* data, size_t size) override;
  bool Cut(uint64_t size) override;
  // Flushes what is buffered; standard output itself stays open.
  // Returns false if writing failed.
  bool Close() override;
};

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_STANDARD_OUTPUT_H_
