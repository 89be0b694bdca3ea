/*
 * Tests BRIXNEL_ASSERT in either kind of build with a condition that has a side effect, so the
 * counter shows whether it was evaluated.
 */
#include "common/invariant.h"

#include <gtest/gtest.h>

namespace brixnel {
namespace {

TEST(InvariantTest, ChecksTheConditionOnlyWhereContractsAreOn) {
  int evaluated = 0;
  BRIXNEL_ASSERT(++evaluated == 1);
#if defined(BRIXNEL_ASSERTS_ENABLED)
  EXPECT_EQ(1, evaluated);
  // The abort happens in a child process, so the test itself goes on.
  EXPECT_DEATH(BRIXNEL_ASSERT(evaluated == 2),
               "invariant_test.cc:[0-9]+: contract failed: evaluated == 2");
#else
  EXPECT_EQ(0, evaluated);
  BRIXNEL_ASSERT(evaluated == 2);  // compiled out: no abort
#endif
}

}  // namespace
}  // namespace brixnel
