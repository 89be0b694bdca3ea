#include "driver/convert.h"

#include <memory>

#include "common/data_line.h"
#include "scanner/scanner.h"
#include "tables/table_format.h"
#include "tables/table_writer.h"

namespace brixnel {
namespace {

// Runs one pass over `input` (read from its start; `path` names it in
// messages) into the table `format`: every accepted header goes to the
// writer, data lines of the table's sections are split and written, data
// lines of other sections are passed over unsplit. At the end of input the
// table gets its terminator. The first failure ends the pass; the table
// keeps the records written before it.
Status RunPass(ByteSource* input, const std::string& path,
               const TableFormat& format, FileSystem* fs) {
  LineScanner scanner(input, path);
  TableWriter writer(format, fs);
  DataLine data;
  for (;;) {
    Status status;
    switch (scanner.Next()) {
      case LineScanner::Result::kEnd:
        return writer.Finish();
      case LineScanner::Result::kHeader:
        status = writer.OnHeader(scanner.kind());
        break;
      case LineScanner::Result::kDataLine:
        if (!writer.Handles(scanner.kind())) break;
        status = scanner.SplitDataLine(&data);
        if (status.ok()) status = writer.OnDataLine(scanner.kind(), data);
        break;
      case LineScanner::Result::kError:
        status = scanner.error();
        break;
    }
    if (!status.ok()) {
      writer.Abandon();
      return status;
    }
  }
}

}  // namespace

Status Convert(const std::string& path, FileSystem* fs) {
  std::unique_ptr<ByteSource> input = fs->OpenInput(path);
  if (input == nullptr) return Error::About(MessageId::kCannotRead, path);
  Status switches = RunPass(input.get(), path, kSwitchesTable, fs);
  input.reset();  // the input is closed between the passes
  if (!switches.ok()) return switches;
  // The animated pass opens the file again, by the same path.
  input = fs->OpenInput(path);
  if (input == nullptr) return Error::About(MessageId::kCannotRead, path);
  return RunPass(input.get(), path, kAnimatedTable, fs);
}

}  // namespace brixnel
