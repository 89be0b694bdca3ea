#ifndef BRIXNEL_TABLES_PASS_H_
#define BRIXNEL_TABLES_PASS_H_

#include "common/data_line.h"
#include "common/error.h"
#include "scanner/scanner.h"

namespace brixnel {

// Runs one pass of `scanner` into `writer`, which provides
//   bool Handles(SectionKind)                 which data lines it splits,
//   Status OnHeader(SectionKind)              every accepted header,
//   Status OnDataLine(SectionKind, DataLine)  every split data line,
//   Status Finish()                           end of input: complete, close,
//   void Abandon()                            on failure: close as it is.
// Data lines of other sections are passed over unsplit. The first failure
// ends the pass; the table keeps the records written before it.
template <typename Writer>
Status RunPass(LineScanner* scanner, Writer* writer) {
  DataLine data;
  for (;;) {
    Status status;
    switch (scanner->Next()) {
      case LineScanner::Result::kEnd:
        return writer->Finish();
      case LineScanner::Result::kHeader:
        status = writer->OnHeader(scanner->kind());
        break;
      case LineScanner::Result::kDataLine:
        if (!writer->Handles(scanner->kind())) break;
        status = scanner->SplitDataLine(&data);
        if (status.ok()) status = writer->OnDataLine(scanner->kind(), data);
        break;
      case LineScanner::Result::kError:
        status = scanner->error();
        break;
    }
    if (!status.ok()) {
      writer->Abandon();
      return status;
    }
  }
}

}  // namespace brixnel

#endif  // BRIXNEL_TABLES_PASS_H_
