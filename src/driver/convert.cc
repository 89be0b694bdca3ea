#include "driver/convert.h"

#include <memory>

#include "common/data_line.h"
#include "scanner/scanner.h"
#include "tables/table_format.h"
#include "tables/table_writer.h"

namespace brixnel {
namespace {

// What one pass left.
struct Pass {
  Status status;
  uint64_t checksum = 0;      // of the bytes it read, once it read them all
  bool changed = false;       // they were not the bytes expected
  bool table_made = false;    // it created its table
  uint64_t records_size = 0;  // its table without the terminator, if ok
};

// Runs one pass over `input` (read from its start; `path` names it in
// messages) into the table `format`: every accepted header goes to the
// writer, data lines of the table's sections are split and written, data
// lines of other sections are passed over unsplit. At the end of input the
// checksum of the bytes read is compared with `*expected` (if not null), and
// on a match the table gets its terminator. The first failure ends the pass;
// the table keeps the records written before it.
Pass RunPass(ByteSource* input, const std::string& path,
             const TableFormat& format, FileSystem* fs,
             const uint64_t* expected) {
  LineScanner scanner(input, path);
  scanner.ReportDataLinesOf(format.sections);
  TableWriter writer(format, fs);
  DataLine data;
  Pass pass;
  for (;;) {
    Status status;
    switch (scanner.Next()) {
      case LineScanner::Result::kEnd:
        pass.checksum = scanner.input_checksum();
        pass.table_made = writer.created();
        if (expected != nullptr && pass.checksum != *expected) {
          // The file was rewritten in a way its stamp does not show (same
          // size, the time put back): this table was made of other bytes
          // than the first one, so neither may look complete. A write that
          // failed before the end is the run's error, though.
          pass.status = writer.Abandon();
          if (!pass.status.ok()) return pass;
          pass.changed = true;
          pass.status = Error::About(MessageId::kErrorReading, path);
          return pass;
        }
        pass.status = writer.Finish();
        if (pass.status.ok()) pass.records_size = writer.records_size();
        return pass;
      case LineScanner::Result::kHeader:
        status = writer.OnHeader(scanner.kind());
        break;
      case LineScanner::Result::kDataLine:
        status = scanner.SplitDataLine(&data);
        if (!status.ok()) break;
        // Each table's records are encoded with its layout as constants:
        // one loop serves both tables, and the test goes the same way for
        // every line of a pass.
        status =
            &format == &kSwitchesTable
                ? writer.OnDataLineOf<kSwitchesTable>(scanner.kind(), data)
                : writer.OnDataLineOf<kAnimatedTable>(scanner.kind(), data);
        break;
      case LineScanner::Result::kError:
        status = scanner.error();
        break;
    }
    if (!status.ok()) {
      // A block that failed to be written behind failed before this line
      // was read: that is the error of the pass.
      Status written = writer.Abandon();
      pass.table_made = writer.created();
      pass.status = written.ok() ? status : written;
      return pass;
    }
  }
}

}  // namespace

Status Convert(const std::string& path, FileSystem* fs) {
  fs->SetTableNames({kSwitchesTable.name, kAnimatedTable.name});
  std::unique_ptr<ByteSource> input = fs->OpenInput(path);
  if (input == nullptr) return Error::About(MessageId::kCannotRead, path);
  Pass switches = RunPass(input.get(), path, kSwitchesTable, fs, nullptr);
  input.reset();  // the input is closed between the passes
  if (!switches.status.ok()) return switches.status;
  // The animated pass opens the file again, by the same path, and must read
  // the very bytes the switches pass read.
  input = fs->OpenInput(path);
  if (input == nullptr) return Error::About(MessageId::kCannotRead, path);
  Pass animated =
      RunPass(input.get(), path, kAnimatedTable, fs, &switches.checksum);
  if (animated.changed && switches.table_made) {
    // The first reading may itself have mixed two versions of the file:
    // switches.lmp loses its terminator, as a failed pass leaves a table.
    (void)fs->CutTable(kSwitchesTable.name, switches.records_size);
  }
  return animated.status;
}

}  // namespace brixnel
