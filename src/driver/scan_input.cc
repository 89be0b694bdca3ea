#include "driver/scan_input.h"

#include <utility>

#include "platform/read_ahead.h"

namespace brixnel {

std::unique_ptr<ByteSource> OpenInputToScan(FileSystem* fs,
                                            const std::string& path) {
  std::unique_ptr<ByteSource> input = fs->OpenInput(path);
  if (input == nullptr) return nullptr;
  const uint64_t size = input->expected_size();
  if (size == ByteSource::kUnknownSize || size < kReadAheadFrom) return input;
  return ReadAhead::Wrap(std::move(input));
}

}  // namespace brixnel
