#include "driver/check.h"

#include <memory>
#include <utility>

#include "common/data_line.h"
#include "common/error.h"
#include "common/one_line.h"
#include "scanner/scanner.h"

namespace brixnel {
namespace {

// Returns the message of `error` without its line end.
std::string MessageText(const Error& error) {
  std::string text = FormatMessage(error);
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// Reports an error about the whole file.
void ReportFileError(const Error& error, FindingSink* sink) {
  std::string text = MessageText(error);
  Finding finding;
  finding.text = text;
  sink->Report(finding);
}

}  // namespace

void CheckDefinitionFile(const std::string& path, FileSystem* fs,
                         FindingSink* sink) {
  std::unique_ptr<ByteSource> input = fs->OpenInput(path);
  if (input == nullptr) {
    return ReportFileError(Error::About(MessageId::kCannotRead, path), sink);
  }
  // One reading does the work of both passes of a run: every data line of a
  // section is split, as the pass for its table splits it, and lines of no
  // section are passed over, as both passes do.
  LineScanner scanner(input.get(), path, sink);
  DataLine data;
  for (;;) {
    switch (scanner.Next()) {
      case LineScanner::Result::kEnd:
        return;
      case LineScanner::Result::kHeader:
        break;
      case LineScanner::Result::kDataLine: {
        if (scanner.kind() == SectionKind::None) break;
        Status status = scanner.SplitDataLine(&data);
        if (status.ok()) {
          scanner.InspectDataLine(data);
        } else {
          scanner.ReportError(status.error());
        }
        break;
      }
      case LineScanner::Result::kError:
        if (scanner.error().id == MessageId::kErrorReading) {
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
  const char* severity = "note";
  switch (finding.severity) {
    case Finding::Severity::kError:
      dropping_ = false;
      ++errors_;
      severity = "error";
      break;
    case Finding::Severity::kWarning:
      dropping_ = allowed_.Has(finding.warning);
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
    line_ += WarningName(finding.warning);
    line_ += ']';
  }
  line_ += '\n';
  if (out_->Write(line_.data(), line_.size()) != line_.size()) {
    output_ok_ = false;
  }
}

}  // namespace brixnel
