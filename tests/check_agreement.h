#ifndef BRIXNEL_TESTS_CHECK_AGREEMENT_H_
#define BRIXNEL_TESTS_CHECK_AGREEMENT_H_

// What must hold between a check of a definition file and a run on it, for
// the differential test and the fuzzer.

#include <string>
#include <vector>

namespace brixnel {

// What `brixnel --check defs.DAT` printed and ended with, run in memory.
struct MemoryCheck {
  int status = 0;
  std::string output;
};

// Checks the definition file `input` in memory as `brixnel --check defs`,
// the source handing out reads of `read_sizes` in turn (none: whole).
MemoryCheck CheckInMemory(const std::string& input,
                          std::vector<size_t> read_sizes = {});

// Returns what is wrong ("" if nothing) with `check`, the check of `input`,
// given the run's message `run_message` ("" for a successful run):
//   - every line is "defs.DAT:LINE:COL: error|warning|note: TEXT" with a
//     warning ending in " [ID]" of a known warning, or the same without
//     LINE:COL: for an error or warning about the whole file; LINE lies
//     within the file's physical lines, COL is at least 1, errors and warnings
//     come in ascending line order (but for no-tables, last and at 1:1) and
//     a note follows one of them;
//   - the status is 1 with an error, else 2 with a warning, else 0;
//   - a failing run's message is the text of one of the errors, and a
//     successful run has no error.
std::string CheckAgreement(const std::string& input,
                           const std::string& run_message,
                           const MemoryCheck& check);

}  // namespace brixnel

#endif  // BRIXNEL_TESTS_CHECK_AGREEMENT_H_
