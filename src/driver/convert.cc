#include "driver/convert.h"

#include <initializer_list>
#include <memory>

#include "common/data_line.h"
#include "driver/scan_input.h"
#include "scanner/scanner.h"
#include "tables/table_format.h"
#include "tables/table_writer.h"

namespace brixnel {
namespace {

// What one reading of the input left, in a pass over the table `Table`.
template <class Table>
struct Reading {
  std::unique_ptr<TableWriter<Table>> table;  // the writer of the pass's table
  Status status;  // the first failure of the pass, if any
  // The reading consumed the whole input (also after a failure in its
  // lines, read on for this), so `checksum` covers every byte of it.
  bool whole = false;
  uint64_t checksum = 0;
  // Bit k: the reading met a header of the section kind k.
  unsigned headers = 0;

  // True if the reading met a header of a section that `Other` is made from.
  template <class Other>
  bool MetHeaderOf() const {
    for (SectionKind kind :
         {SectionKind::Switches, SectionKind::Flats, SectionKind::Textures}) {
      if ((headers >> static_cast<int>(kind) & 1) != 0 &&
          Other::Handles(kind)) {
        return true;
      }
    }
    return false;
  }
};

// Runs one pass over `input` (read from its start; `path` names it in
// messages) into the table `Table`, whose writer it makes in `fs` and hands
// back in the reading: every accepted header goes to the writer, data lines
// of the table's sections are split and written, data lines of other
// sections are passed over unsplit. The first failure ends the pass; the
// table keeps the records written before it and is left open, without its
// terminator, for the run to settle. With `read_on`, a failure in the text's
// own lines (a bad token or header) is followed by a reading of the rest of
// the input, unsplit, so that the checksum still covers all of it. With
// `create_ahead`, the table is created at the first header of any section,
// not only at the first of its own (see Convert()).
//
// Each table's pass is a function of its own, kept out of Convert() so that
// a profile shows the two apart. Each has its own copy of the scanner's loop
// with its table's layout as constants: the loop (LineScanner::Next() and
// Scan()) is always inlined, since the compiler, left to its estimate, kept
// it out of line once there were two passes to call it, about 11 % more
// instructions per run as callgrind counts them in the release build.
template <class Table>
BRIXNEL_NOINLINE Reading<Table> RunPass(ByteSource* input,
                                        const std::string& path, FileSystem* fs,
                                        bool read_on, bool create_ahead) {
  Reading<Table> reading;
  reading.table = std::make_unique<TableWriter<Table>>(fs);
  TableWriter<Table>* table = reading.table.get();
  LineScanner scanner(input, path);
  scanner.ReportDataLinesOf(Table::kSections);
  DataLine data;
  for (;;) {
    Status status;
    bool in_the_text = false;  // a failure of the text, not of a file
    switch (scanner.Next()) {
      case LineScanner::Result::kEnd:
        // A write that failed behind is the error of the pass.
        reading.status = table->Suspend();
        reading.whole = reading.status.ok();
        reading.checksum = scanner.input_checksum();
        return reading;
      case LineScanner::Result::kHeader:
        reading.headers |= 1u << static_cast<int>(scanner.kind());
        if (create_ahead && !Table::Handles(scanner.kind())) {
          // Should that fail, the table's own header tries again and
          // reports it.
          (void)table->Create();
        }
        create_ahead = false;
        status = table->OnHeader(scanner.kind());
        break;
      case LineScanner::Result::kDataLine:
        status = scanner.SplitDataLine(&data);
        if (!status.ok()) {
          in_the_text = true;
          break;
        }
        status = table->OnDataLine(scanner.kind(), data);
        break;
      case LineScanner::Result::kError:
        status = scanner.error();
        in_the_text = !status.error().IsReadFailure();
        break;
    }
    if (status.ok()) continue;
    // A block that failed to be written behind failed before this line was
    // read: that is the error of the pass.
    Status written = table->Suspend();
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
Status Fail(Status status, TableBlocks* switches, TableBlocks* animated) {
  if (animated != nullptr) (void)animated->Abandon();
  (void)switches->Abandon();
  return status;
}

}  // namespace

Status Convert(const std::string& path, FileSystem* fs) {
  fs->SetTableNames({SwitchesTable::kName, AnimatedTable::kName});
  FileResult<std::unique_ptr<ByteSource>> opened =
      OpenInputToScan(fs, path, LineReader::Checksumming::kOn);
  if (!opened.ok()) return Error::About(MessageId::kCannotRead, path);
  std::unique_ptr<ByteSource> input = std::move(opened.value());
  Reading<SwitchesTable> first =
      RunPass<SwitchesTable>(input.get(), path, fs, /*read_on=*/false,
                             /*create_ahead=*/false);
  TableBlocks* switches = first.table.get();
  input.reset();  // the input is closed between the passes
  if (!first.status.ok()) return Fail(first.status, switches, nullptr);
  // The animated pass opens the file again, by the same path, and must read
  // the very bytes the switches pass read: a rewrite that keeps the size
  // and puts the modification time back shows in no stamp, and the first
  // reading may itself have mixed two versions. So switches.lmp is left
  // without its terminator, visibly incomplete, until the second reading
  // has agreed with the first; every other ending leaves it so.
  opened = OpenInputToScan(fs, path, LineReader::Checksumming::kOn);
  if (!opened.ok()) {
    return Fail(Error::About(MessageId::kCannotRead, path), switches, nullptr);
  }
  input = std::move(opened.value());
  // If the first reading met a header of the animated table's sections, the
  // second, of the same bytes, creates that table at it. Once the second
  // reading has read as far as its first header (an input found changed
  // fails at its first read), the table is created: a large file found
  // there is then emptied while the lines before its own header are passed
  // over, rather than waited for there (emptying an animated.lmp of 115 MB
  // took 15-30 ms, during which the run waited).
  Reading<AnimatedTable> second = RunPass<AnimatedTable>(
      input.get(), path, fs, /*read_on=*/true,
      /*create_ahead=*/first.MetHeaderOf<AnimatedTable>());
  TableBlocks* animated = second.table.get();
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
