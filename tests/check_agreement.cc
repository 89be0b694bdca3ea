/*
 * Runs a definition file through the brixnel check in memory and judges whether what it printed
 * fits its own status and the outcome of a real run. CheckInMemory() makes the MemoryCheck that
 * CheckAgreement() then takes apart line by line, cutting each recognized piece off the front with
 * TakePrefix() and TakeNumber(). The first broken rule ends the judgement and comes back as text.
 */
#include "check_agreement.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "common/finding.h"
#include "driver/command_line.h"
#include "memory_file_system.h"

namespace brixnel {
namespace {

// Takes a decimal number of 1 to 18 digits from the front of *text, up to
// the ':' after it; returns false if there is none.
bool TakeNumber(std::string* text, int64_t* value) {
  // Eighteen digits always fit an int64_t, so std::stoll cannot throw. A refusal leaves *text
  // untouched, which lets the caller go on with a line that has no position: in " error: x" the
  // colon is found at 6, but the blank in front is no digit.
  size_t colon = text->find(':');
  if (colon == 0 || colon == std::string::npos || colon > 18) return false;
  for (size_t i = 0; i < colon; ++i) {
    if ((*text)[i] < '0' || (*text)[i] > '9') return false;
  }
  *value = std::stoll(text->substr(0, colon));
  text->erase(0, colon + 1);
  return true;
}

// On a mismatch the text stays whole, so the caller can try one prefix after another.
bool TakePrefix(std::string* text, const std::string& prefix) {
  if (text->compare(0, prefix.size(), prefix) != 0) return false;
  text->erase(0, prefix.size());
  return true;
}

}  // namespace

MemoryCheck CheckInMemory(const std::string& input,
                          std::vector<size_t> read_sizes) {
  MemoryFileSystem fs;
  fs.SetInput("defs.DAT", input);
  fs.SetReadSizes(std::move(read_sizes));
  // The name goes without its extension; the program supplies it and so finds defs.DAT.
  const char* argv[] = {"brixnel", "--check", "defs"};
  Outcome outcome = RunProgram(3, argv, &fs);
  return {outcome.status, outcome.output};
}

std::string CheckAgreement(const std::string& input,
                           const std::string& run_message,
                           const MemoryCheck& check) {
  // Counts the piece after the last line end too: "a\n" has 2 lines and an empty file has 1, so a
  // finding at 1:1 is in range even there.
  const int64_t physical_lines =
      1 + std::count(input.begin(), input.end(), '\n');
  std::string wanted = run_message;
  if (!wanted.empty() && wanted.back() == '\n') wanted.pop_back();
  bool run_message_found = false;
  int64_t errors = 0, warnings = 0, last_line = 0;
  bool after_finding = false;
  const std::string& out = check.output;
  for (size_t pos = 0; pos < out.size();) {
    size_t end = out.find('\n', pos);
    if (end == std::string::npos) return "output does not end with a line end";
    std::string line = out.substr(pos, end - pos);
    pos = end + 1;
    const std::string shown = "in \"" + line + "\": ";
    if (!TakePrefix(&line, "defs.DAT:")) return shown + "no file name";
    int64_t number = 0, column = 0;
    bool positioned = TakeNumber(&line, &number);
    if (positioned) {
      if (!TakeNumber(&line, &column)) return shown + "no column";
      if (number < 1 || number > physical_lines) return shown + "bad line";
      if (column < 1) return shown + "bad column";
    }
    const bool note = line.compare(0, 7, " note: ") == 0;
    // no-tables is about the whole file: it comes last, at 1:1.
    const bool whole_file =
        line.size() > 12 &&
        line.compare(line.size() - 12, 12, " [no-tables]") == 0;
    // Both numbers stay 0 in a line without a position, so that form is refused here too.
    if (whole_file && (number != 1 || column != 1)) {
      return shown + "no-tables not at 1:1";
    }
    if (positioned && !note && !whole_file) {
      // A note may point back, at the first header of a duplicate, say.
      if (number < last_line) return shown + "out of line order";
      last_line = number;
    }
    if (TakePrefix(&line, " error: ")) {
      ++errors;
      if (line == wanted) run_message_found = true;
      after_finding = true;
    } else if (TakePrefix(&line, " warning: ")) {
      ++warnings;
      size_t open = line.rfind(" [");
      // For "text [abc]" open is 4 and the size 10, so the identifier is the 3 characters from 6
      // on.
      if (open == std::string::npos || line.back() != ']' ||
          !FindWarning(line.substr(open + 2, line.size() - open - 3))) {
        return shown + "warning without a known identifier";
      }
      after_finding = true;
    } else if (note && TakePrefix(&line, " note: ")) {
      if (!after_finding) return shown + "note without a finding before it";
      if (!positioned) return shown + "note without a position";
    } else {
      return shown + "no severity";
    }
    if (line.empty()) return shown + "no text";
  }
  int status = errors > 0 ? 1 : warnings > 0 ? 2 : 0;
  if (check.status != status) {
    return "status " + std::to_string(check.status) + " for " +
           std::to_string(errors) + " errors and " + std::to_string(warnings) +
           " warnings";
  }
  // Warnings do not contradict a successful run; only errors do.
  if (wanted.empty() && errors > 0) return "errors for a successful run";
  if (!wanted.empty() && !run_message_found) {
    return "the run's message \"" + wanted + "\" is not among the errors";
  }
  return "";
}

}  // namespace brixnel
