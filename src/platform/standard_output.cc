#include "platform/standard_output.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace brixnel {

StandardOutput::StandardOutput() {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
}

size_t StandardOutput::Write(const char* data, size_t size) {
  return std::fwrite(data, 1, size, stdout);
}

bool StandardOutput::Cut(uint64_t /*size*/) { return false; }

bool StandardOutput::Close() { return std::fflush(stdout) == 0; }

}  // namespace brixnel
