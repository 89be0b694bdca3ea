#ifndef BRIXNEL_FUZZ_FUZZ_CHECK_H_
#define BRIXNEL_FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

namespace brixnel {

// Ends the fuzzing run with `what` when an invariant does not hold.
inline void Check(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "invariant broken: %s\n", what);
    std::abort();
  }
}

}  // namespace brixnel

#endif  // BRIXNEL_FUZZ_FUZZ_CHECK_H_
