#ifndef BRIXNEL_DRIVER_CHECK_H_
#define BRIXNEL_DRIVER_CHECK_H_

#include <cstdint>
#include <string>

#include "common/error.h"
#include "common/finding.h"
#include "files/file_system.h"

namespace brixnel {

// Checks the definition file `path` in `fs` in one reading of the scanner
// that a run uses, and reports to `sink`, in the order found, every error
// that would stop a run (as the run words it) and every warning, each with
// the notes that explain it. After an error the failing line counts as a
// remark, so all errors are found. Nothing is created or written, and no
// lock is taken. A file that cannot be opened or read is an error about the
// whole file, with a note when NAME.DAT exists beside a NAME that kept no
// .DAT because of a dot in a directory name. Reading stops once the sink
// has stopped.
void CheckDefinitionFile(const std::string& path, FileSystem* fs,
                         FindingSink* sink);

// Writes findings to `out` (not owned), one line each, in the format of
// compilers, so that editors and CI systems read it:
//   NAME:LINE:COL: error: TEXT
//   NAME:LINE:COL: warning: TEXT [ID]
//   NAME:LINE:COL: note: TEXT
// and "NAME: error: TEXT" (or note) for a finding about the whole file.
// Warnings in `allowed` are dropped, and so are the notes that follow them.
// Each line is formatted in one buffer and written at once; nothing is
// collected.
class FindingPrinter : public FindingSink {
 public:
  FindingPrinter(ByteSink* out, WarningSet allowed);

  // Names the file the next findings are about, as it was opened.
  void StartFile(std::string name) { name_ = std::move(name); }
  void Report(const Finding& finding) override;
  // True once a line could not be written.
  bool stopped() const override { return !failure_.ok(); }

  // Errors and warnings printed so far, over all files.
  int64_t errors() const { return errors_; }
  int64_t warnings() const { return warnings_; }
  // Returns the error of the first line that could not be written (to
  // standard output, where findings go), or a success.
  const Status& written() const { return failure_; }

 private:
  ByteSink* out_;
  WarningSet allowed_;
  std::string name_;
  std::string line_;       // the line being formatted, reused
  bool dropping_ = false;  // the last error or warning was dropped
  int64_t errors_ = 0;
  int64_t warnings_ = 0;
  Status failure_;  // the first failed write: nothing is written after it
};

}  // namespace brixnel

#endif  // BRIXNEL_DRIVER_CHECK_H_
