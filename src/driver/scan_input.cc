#include "driver/scan_input.h"

#include <utility>

#include "platform/read_ahead.h"
#include "scanner/line_reader.h"

namespace brixnel {

FileResult<std::unique_ptr<ByteSource>> OpenInputToScan(
    FileSystem* fs, const std::string& path,
    LineReader::Checksumming checksumming) {
  FileResult<std::unique_ptr<ByteSource>> opened = fs->OpenInput(path);
  if (!opened.ok()) return opened;
  std::unique_ptr<ByteSource> input = std::move(opened).value();
  const uint64_t size = input->expected_size();
  if (size == ByteSource::kUnknownSize || size < ReadAhead::kWorthFrom)
    return input;
  // The reader's search for its end mark, and its checksum, are done on
  // the read-ahead thread: on a file of NUL bytes only they were 40 % of
  // the reader's instructions, on the benchmark's large file 15 %.
  return ReadAhead::Wrap(
      std::move(input),
      ReadAhead::Scan{LineReader::kEndMark,
                      checksumming == LineReader::Checksumming::kOn});
}

}  // namespace brixnel
