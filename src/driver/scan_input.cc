#include "driver/scan_input.h"

#include <utility>

#include "platform/read_ahead.h"
#include "scanner/line_reader.h"

namespace brixnel {

FileResult<std::unique_ptr<ByteSource>> OpenInputToScan(
    FileSystem* fs, const std::string& path,
    LineReader::Checksumming checksumming, ReadAhead::MarkFunction mark) {
  FileResult<std::unique_ptr<ByteSource>> opened = fs->OpenInput(path);
  if (!opened.ok()) return opened;
  // The reader's search for its end mark, and its checksum, are done on
  // the read-ahead thread: on a file of NUL bytes only they were 40 % of
  // the reader's instructions, on the benchmark's large file 15 %.
  return ReadAhead::WrapIfWorth(
      std::move(opened).value(),
      ReadAhead::Scan{LineReader::kEndMark,
                      checksumming == LineReader::Checksumming::kOn, mark});
}

}  // namespace brixnel
