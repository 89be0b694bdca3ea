#ifndef BRIXNEL_TESTS_REFERENCE_MODEL_H_
#define BRIXNEL_TESTS_REFERENCE_MODEL_H_

// A second, deliberately plain statement of the conversion rules, for tests
// and the fuzzer to compare the real, streaming implementation against. It
// works on the whole input at once with ordinary string operations and makes
// no attempt to be fast.

#include <string>
#include <vector>

namespace brixnel {

// The line pieces of `input`: cut at the first 0x1A, without a UTF-8
// byte-order mark at its very start, CR LF read as LF, then
// pieces of at most 255 bytes that end after an LF, each without its LF and
// cut at its first NUL byte.
std::vector<std::string> ReferencePieces(std::string input);

// What a run on the definition file `input` gives.
struct ReferenceOutcome {
  std::string message;  // "" on success
  bool has_switches = false;
  bool has_animated = false;
  std::string switches;
  std::string animated;
};

// Converts `input` by the rules; read and write faults are not modelled.
ReferenceOutcome ReferenceConvert(const std::string& input);

}  // namespace brixnel

#endif  // BRIXNEL_TESTS_REFERENCE_MODEL_H_
