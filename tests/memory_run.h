#ifndef BRIXNEL_TESTS_MEMORY_RUN_H_
#define BRIXNEL_TESTS_MEMORY_RUN_H_

#include <string>
#include <vector>

#include "reference_model.h"

namespace brixnel {

// What a whole conversion in memory gave, in the reference model's terms so
// that the two compare directly.
struct MemoryRun {
  ReferenceOutcome outcome;
  bool all_closed = false;  // every table the run created was closed
};

// Converts the definition file `input` in memory through the program's own
// passes, the source handing out reads of `read_sizes` in turn (none: whole).
MemoryRun ConvertInMemory(const std::string& input,
                          std::vector<size_t> read_sizes);

}  // namespace brixnel

#endif  // BRIXNEL_TESTS_MEMORY_RUN_H_
