// libFuzzer target: arbitrary bytes as a definition file, converted in
// memory, with the outcome checked against invariants and against the plain
// statement of the rules, and checked with --check, whose findings must agree
// with the run.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "check_agreement.h"
#include "common/error.h"
#include "fuzz_check.h"
#include "memory_run.h"
#include "reference_model.h"

namespace brixnel {
namespace {

// Converts `input` in memory, the source handing out reads of `read_sizes`.
ReferenceOutcome ConvertBytes(const std::string& input,
                              std::vector<size_t> read_sizes) {
  MemoryRun run = ConvertInMemory(input, std::move(read_sizes));
  Check(run.all_closed, "a table was left open");
  return run.outcome;
}

// Checks that two outcomes agree in message and both tables.
void CheckSame(const ReferenceOutcome& a, const ReferenceOutcome& b,
               const char* what) {
  Check(a.message == b.message, what);
  Check(a.has_switches == b.has_switches && a.switches == b.switches, what);
  Check(a.has_animated == b.has_animated && a.animated == b.animated, what);
}

// Returns true if `message` is a line message of the program whose line
// number lies in [1, pieces].
bool IsLineMessage(const std::string& message, size_t pieces) {
  static const MessageId kLineMessages[] = {
      MessageId::kUnclosedSection, MessageId::kBadSection,
      MessageId::kNoNumber,        MessageId::kMissingSecond,
      MessageId::kMissingThird,    MessageId::kNumberRange};
  for (MessageId id : kLineMessages) {
    // As printed: the template and the line end the program adds.
    std::string templ = std::string(MessageTemplate(id)) + "\n";
    size_t at = templ.find("%d");
    std::string head = templ.substr(0, at), tail = templ.substr(at + 2);
    if (message.size() <= head.size() + tail.size() ||
        message.compare(0, head.size(), head) != 0 ||
        message.compare(message.size() - tail.size(), tail.size(), tail) != 0) {
      continue;
    }
    std::string digits =
        message.substr(head.size(), message.size() - head.size() - tail.size());
    if (digits.size() > 19 || digits[0] == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos) {
      return false;
    }
    unsigned long long line = std::stoull(digits);
    return line >= 1 && line <= pieces;
  }
  return false;
}

}  // namespace
}  // namespace brixnel

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brixnel;
  const std::string input(reinterpret_cast<const char*>(data), size);

  // Small read sizes drawn from the input itself, so that a finding
  // reproduces from its file alone.
  uint64_t hash = 1469598103934665603ULL;
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 1099511628211ULL;
  std::vector<size_t> sizes;
  for (int i = 0; i < 6; ++i, hash >>= 9) sizes.push_back(1 + hash % 300);

  const ReferenceOutcome whole = ConvertBytes(input, {});
  CheckSame(whole, ConvertBytes(input, sizes),
            "outcome depends on how the input is cut into reads");

  if (whole.message.empty()) {
    Check(!whole.has_switches ||
              (whole.switches.size() >= 20 && whole.switches.size() % 20 == 0 &&
               whole.switches.compare(whole.switches.size() - 20, 20,
                                      std::string(20, '\0')) == 0),
          "switches.lmp is not records and its terminator");
    Check(!whole.has_animated ||
              (whole.animated.size() >= 4 &&
               (whole.animated.size() - 4) % 23 == 0 &&
               whole.animated.compare(whole.animated.size() - 4, 4,
                                      "\xFF\xFF\xFF\xFF") == 0),
          "animated.lmp is not records and its terminator");
  } else {
    Check(IsLineMessage(whole.message, ReferencePieces(input).size()),
          "failure message is not a line message within the input");
  }

  CheckSame(ReferenceConvert(input), whole, "outcome differs from the rules");

  // The check agrees with the run, however the input is cut into reads.
  const MemoryCheck check = CheckInMemory(input, sizes);
  const std::string disagreement = CheckAgreement(input, whole.message, check);
  if (!disagreement.empty()) {
    std::fprintf(stderr, "%s\n%s", disagreement.c_str(), check.output.c_str());
  }
  Check(disagreement.empty(), "the check disagrees with the run");
  Check(CheckInMemory(input).output == check.output,
        "findings depend on how the input is cut into reads");
  return 0;
}
