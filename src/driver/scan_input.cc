#include "driver/scan_input.h"

#include <utility>

#include "platform/read_ahead.h"

namespace brixnel {

FileResult<std::unique_ptr<ByteSource>> OpenInputToScan(
    FileSystem* fs, const std::string& path) {
  FileResult<std::unique_ptr<ByteSource>> opened = fs->OpenInput(path);
  if (!opened.ok()) return opened;
  std::unique_ptr<ByteSource> input = std::move(opened).value();
  const uint64_t size = input->expected_size();
  if (size == ByteSource::kUnknownSize || size < kReadAheadFrom) return input;
  return ReadAhead::Wrap(std::move(input));
}

}  // namespace brixnel
