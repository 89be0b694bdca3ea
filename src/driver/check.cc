#include "driver/check.h"

#include <memory>
#include <utility>

#include "common/data_line.h"
#include "common/error.h"
#include "common/one_line.h"
#include "driver/command_line.h"
#include "driver/scan_input.h"
#include "scanner/plain_line.h"
#include "scanner/scanner.h"

namespace brixnel {
namespace {

// Reports a finding of `severity` about the whole file.
void ReportAboutFile(Finding::Severity severity, const std::string& text,
                     FindingSink* sink) {
  Finding finding;
  finding.severity = severity;
  finding.text = text;
  sink->Report(finding);
}

// Reports an error about the whole file.
void ReportFileError(const Error& error, FindingSink* sink) {
  ReportAboutFile(Finding::Severity::kError, FormatMessage(error), sink);
}

// Returns true if `path` was given no default extension only because a dot
// stands in one of its directories ("../defs", "maps.old/defs"): only a
// backslash separates directories for that rule.
bool DotOnlyInDirectory(const std::string& path) {
  const size_t dot = path.rfind('.');
  const size_t slash = path.rfind('/');
  return dot != std::string::npos && slash != std::string::npos && dot < slash;
}

}  // namespace

void CheckDefinitionFile(const std::string& path, FileSystem* fs,
                         FindingSink* sink) {
  FileResult<std::unique_ptr<ByteSource>> opened = OpenInputToScan(
      fs, path, LineReader::Checksumming::kOff, MarkPlainDataLines);
  if (!opened.ok()) {
    ReportFileError(Error::About(MessageId::kCannotRead, path), sink);
    const std::string supplied = path + kDefaultExtension;
    if (DotOnlyInDirectory(path) &&
        fs->Lookup(supplied) == FileProblem::kNone) {
      ReportAboutFile(Finding::Severity::kNote,
                      supplied +
                          " exists; a dot in a directory name keeps .DAT "
                          "from being added, so name the file in full",
                      sink);
    }
    return;
  }
  // One reading does the work of both passes of a run: every data line of a
  // section is split, as the pass for its table splits it, and lines of no
  // section are passed over, as both passes do.
  LineScanner scanner(opened.value().get(), path, sink);
  DataLine data;
  // Once the findings cannot be written, reading on is of no use.
  while (!sink->stopped()) {
    switch (scanner.Next()) {
      case LineScanner::Result::kEnd:
        return;
      case LineScanner::Result::kHeader:
        break;
      case LineScanner::Result::kDataLine: {
        if (scanner.kind() == SectionKind::None) break;
        if (scanner.SeenPlainAhead()) break;
        uint32_t head_delimiters = 0;
        Status status = scanner.SplitDataLine(&data, &head_delimiters);
        if (status.ok()) {
          scanner.InspectDataLine(data, head_delimiters);
        } else {
          scanner.ReportError(status.error());
        }
        break;
      }
      case LineScanner::Result::kError:
        if (scanner.error().IsReadFailure()) {
          return ReportFileError(scanner.error(), sink);
        }
        scanner.ReportError(scanner.error());
        break;
    }
  }
}

FindingPrinter::FindingPrinter(ByteSink* out, WarningSet allowed)
    : out_(out), allowed_(allowed) {
  line_.reserve(1024);
}

void FindingPrinter::Report(const Finding& finding) {
  // After a failed write the status is 1 whatever follows.
  if (!failure_.ok()) return;
  const char* severity = "note";
  switch (finding.severity) {
    case Finding::Severity::kError:
      dropping_ = false;
      ++errors_;
      severity = "error";
      break;
    case Finding::Severity::kWarning:
      dropping_ = allowed_.Has(*finding.warning);
      if (dropping_) return;
      ++warnings_;
      severity = "warning";
      break;
    case Finding::Severity::kNote:
      if (dropping_) return;
      break;
  }
  line_.clear();
  AppendOneLine(&line_, name_);
  line_ += ':';
  if (finding.line > 0) {
    line_ += std::to_string(finding.line);
    line_ += ':';
    line_ += std::to_string(finding.column);
    line_ += ':';
  }
  line_ += ' ';
  line_ += severity;
  line_ += ": ";
  AppendOneLine(&line_, finding.text);
  if (finding.severity == Finding::Severity::kWarning) {
    line_ += " [";
    line_ += WarningName(*finding.warning);
    line_ += ']';
  }
  line_ += '\n';
  if (out_->Write(line_.data(), line_.size()) != line_.size()) {
    failure_ = Error::About(MessageId::kErrorWriting, "standard output");
  }
}

}  // namespace brixnel
