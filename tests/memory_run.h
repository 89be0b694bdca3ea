#ifndef BRIXNEL_TESTS_MEMORY_RUN_H_
#define BRIXNEL_TESTS_MEMORY_RUN_H_

#include <string>
#include <vector>

#include "dump/dump.h"
#include "files/file_system.h"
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

// A sink that collects what is written, as standard output in memory.
class StringSink : public ByteSink {
 public:
  std::string text;  // everything written so far

  size_t Write(const char* data, size_t size) override {
    text.append(data, size);
    return size;
  }
  bool Close() override { return true; }
};

// What dumping tables in memory gave.
struct MemoryDump {
  std::string message;                // "" on success
  std::string text;                   // the definition file written
  std::vector<std::string> warnings;  // as given to the WarningSink
  uint64_t changes = 0;               // as RunDump counted them
};

// Dumps the tables `tables` has (has_switches, has_animated) as brixdump
// does in `mode`, from the default names, with lines ending in `line_end`,
// the source handing out reads of `read_sizes` in turn (none: whole), every
// warning shown (--max-warnings=0).
MemoryDump DumpInMemory(const ReferenceOutcome& tables,
                        std::vector<size_t> read_sizes = {},
                        const char* line_end = "\n",
                        Strictness mode = Strictness::kStrict);

}  // namespace brixnel

#endif  // BRIXNEL_TESTS_MEMORY_RUN_H_
