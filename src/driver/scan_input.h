#ifndef BRIXNEL_DRIVER_SCAN_INPUT_H_
#define BRIXNEL_DRIVER_SCAN_INPUT_H_

#include <cstdint>
#include <memory>
#include <string>

#include "files/byte_stream.h"
#include "files/file_result.h"
#include "files/file_system.h"
#include "platform/read_ahead.h"
#include "scanner/line_reader.h"

namespace brixnel {

// Opens the definition file `path` in `fs` to be scanned from its start, as
// FileSystem::OpenInput() does, by a LineReader with `checksumming`; a
// large input is read ahead (see platform/read_ahead.h), and with `mark`
// the read-ahead marks its blocks so for the reader (LentBytes::marks).
FileResult<std::unique_ptr<ByteSource>> OpenInputToScan(
    FileSystem* fs, const std::string& path,
    LineReader::Checksumming checksumming,
    ReadAhead::MarkFunction mark = nullptr);

}  // namespace brixnel

#endif  // BRIXNEL_DRIVER_SCAN_INPUT_H_
