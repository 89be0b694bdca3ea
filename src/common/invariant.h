#ifndef BRIXNEL_COMMON_INVARIANT_H_
#define BRIXNEL_COMMON_INVARIANT_H_

// BRIXNEL_ASSERT(condition) states a contract at a boundary of the code:
// the slack a reader allows past a piece, the invariants of its line-end
// bitmaps, the preconditions of the quick split, the fill of a table
// writer's block. It is checked where the build defines
// BRIXNEL_ASSERTS_ENABLED (the CMake option BRIXNEL_ASSERTS: on in Debug,
// sanitizer and fuzz builds) and compiled out everywhere else, whatever
// NDEBUG says, so that no build that ships pays for it; a build that does
// not define NDEBUG (CMAKE_BUILD_TYPE=None, say) gets none of these either.
// A failed contract prints the condition and its place to standard error
// and aborts. When compiled out the condition is not evaluated, though it
// still has to compile, so that it cannot rot unseen.

#if defined(BRIXNEL_ASSERTS_ENABLED)

#include <cstdio>
#include <cstdlib>

namespace brixnel {

// Reports a failed contract and aborts.
[[noreturn]] inline void ContractFailed(const char* condition, const char* file,
                                        int line) {
  std::fprintf(stderr, "%s:%d: contract failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace brixnel

#define BRIXNEL_ASSERT(condition)     \
  ((condition) ? static_cast<void>(0) \
               : ::brixnel::ContractFailed(#condition, __FILE__, __LINE__))

#else

#define BRIXNEL_ASSERT(condition) static_cast<void>(sizeof(!(condition)))

#endif

#endif  // BRIXNEL_COMMON_INVARIANT_H_
