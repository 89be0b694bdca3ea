#ifndef BRIXNEL_TESTS_SALVAGE_MODEL_H_
#define BRIXNEL_TESTS_SALVAGE_MODEL_H_

// A second, deliberately plain statement of what a lenient dump keeps of a
// pair of tables, for tests and the fuzzer to compare brixdump against. It
// works on whole tables with ordinary string operations.

#include <cstdint>
#include <string>
#include <vector>

#include "reference_model.h"

namespace brixnel {

// A record that a lenient dump leaves out.
struct LeftOutRecord {
  std::string table;  // "switches.lmp" or "animated.lmp"
  uint64_t number;    // from 1
  uint64_t offset;
};

// What a lenient dump of a pair of tables gives.
struct SalvageOutcome {
  // The tables that converting the text makes: the records kept, in order,
  // their names cut as salvaging does, and the standard terminators.
  ReferenceOutcome tables;
  std::vector<LeftOutRecord> left_out;
  uint64_t changes = 0;  // one per warning
};

// Salvages `tables` (those of has_switches and has_animated): the switches
// table ends at its first all-zero record, the animated table at the first
// record position whose first byte is FF, either after its last whole
// record; a name is its bytes before the first zero byte without trailing
// spaces; a record whose names are then empty or hold LF, 0x1A, a space, a
// tab or a comma, of a kind other than 0 or 1, or with a negative number is
// left out.
SalvageOutcome ReferenceSalvage(const ReferenceOutcome& tables);

}  // namespace brixnel

#endif  // BRIXNEL_TESTS_SALVAGE_MODEL_H_
