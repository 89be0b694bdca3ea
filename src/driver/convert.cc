#include "driver/convert.h"

#include <memory>

#include "common/data_line.h"
#include "scanner/scanner.h"
#include "tables/table_format.h"
#include "tables/table_writer.h"

namespace brixnel {
namespace {

// What one reading of the input left.
struct Reading {
  std::unique_ptr<TableWriter> table;  // the writer of the pass's table
  Status status;                       // the first failure of the pass, if any
  // The reading consumed the whole input (also after a failure in its
  // lines, read on for this), so `checksum` covers every byte of it.
  bool whole = false;
  uint64_t checksum = 0;
};

// Runs one pass over `input` (read from its start; `path` names it in
// messages) into the table `format`, whose writer it makes and hands back in
// the reading: every accepted header goes to the writer, data lines of the
// table's sections are split and written, data lines of other sections are
// passed over unsplit. The first failure ends the pass; the table keeps the
// records written before it and is left open, without its terminator, for
// the run to settle. With `read_on`, a failure in the text's own lines (a
// bad token or header) is followed by a reading of the rest of the input,
// unsplit, so that the checksum still covers all of it.
//
// Both tables' passes are this one function, with one copy of the scanner's
// loop and both records' layouts inlined: a function per table left the
// loop out of line in one of them, 7-13 % more instructions per run as
// callgrind counts them in the release build.
Reading RunPass(ByteSource* input, const std::string& path,
                const TableFormat& format, FileSystem* fs, bool read_on) {
  Reading reading;
  reading.table = std::make_unique<TableWriter>(format, fs);
  TableWriter* writer = reading.table.get();
  LineScanner scanner(input, path);
  scanner.ReportDataLinesOf(format.sections);
  DataLine data;
  for (;;) {
    Status status;
    bool in_the_text = false;  // a failure of the text, not of a file
    switch (scanner.Next()) {
      case LineScanner::Result::kEnd:
        // A write that failed behind is the error of the pass.
        reading.status = writer->Suspend();
        reading.whole = reading.status.ok();
        reading.checksum = scanner.input_checksum();
        return reading;
      case LineScanner::Result::kHeader:
        status = writer->OnHeader(scanner.kind());
        break;
      case LineScanner::Result::kDataLine:
        status = scanner.SplitDataLine(&data);
        if (!status.ok()) {
          in_the_text = true;
          break;
        }
        // Each table's records are encoded with its layout as constants.
        status =
            &format == &kSwitchesTable
                ? writer->OnDataLineOf<kSwitchesTable>(scanner.kind(), data)
                : writer->OnDataLineOf<kAnimatedTable>(scanner.kind(), data);
        break;
      case LineScanner::Result::kError:
        status = scanner.error();
        in_the_text = status.error().id != MessageId::kErrorReading;
        break;
    }
    if (status.ok()) continue;
    // A block that failed to be written behind failed before this line was
    // read: that is the error of the pass.
    Status written = writer->Suspend();
    reading.status = written.ok() ? status : written;
    if (!written.ok() || !in_the_text || !read_on) return reading;
    Status rest = scanner.ConsumeRest();
    if (!rest.ok()) {
      reading.status = rest;
      return reading;
    }
    reading.whole = true;
    reading.checksum = scanner.input_checksum();
    return reading;
  }
}

// Closes both tables without their terminators and returns `status`, the
// error that ends the run; a failure to close them comes after it.
Status Fail(Status status, TableWriter* switches, TableWriter* animated) {
  if (animated != nullptr) (void)animated->Abandon();
  (void)switches->Abandon();
  return status;
}

}  // namespace

Status Convert(const std::string& path, FileSystem* fs) {
  fs->SetTableNames({kSwitchesTable.name, kAnimatedTable.name});
  std::unique_ptr<ByteSource> input = fs->OpenInput(path);
  if (input == nullptr) return Error::About(MessageId::kCannotRead, path);
  Reading first =
      RunPass(input.get(), path, kSwitchesTable, fs, /*read_on=*/false);
  TableWriter* switches = first.table.get();
  input.reset();  // the input is closed between the passes
  if (!first.status.ok()) return Fail(first.status, switches, nullptr);
  // The animated pass opens the file again, by the same path, and must read
  // the very bytes the switches pass read: a rewrite that keeps the size
  // and puts the modification time back shows in no stamp, and the first
  // reading may itself have mixed two versions. So switches.lmp is left
  // without its terminator, visibly incomplete, until the second reading
  // has agreed with the first; every other ending leaves it so.
  input = fs->OpenInput(path);
  if (input == nullptr) {
    return Fail(Error::About(MessageId::kCannotRead, path), switches, nullptr);
  }
  Reading second =
      RunPass(input.get(), path, kAnimatedTable, fs, /*read_on=*/true);
  TableWriter* animated = second.table.get();
  input.reset();
  if (!second.whole) return Fail(second.status, switches, animated);
  if (second.checksum != first.checksum) {
    return Fail(Error::About(MessageId::kErrorReading, path), switches,
                animated);
  }
  // Both readings agree. A pass error in the animated table's lines is
  // still the run's error, but the switches table is complete; a failure
  // to complete it comes after that error.
  Status completed = switches->Finish();
  if (!second.status.ok()) {
    (void)animated->Abandon();
    return second.status;
  }
  if (!completed.ok()) {
    (void)animated->Abandon();
    return completed;
  }
  return animated->Finish();
}

}  // namespace brixnel
