// Whole conversions of many generated definition files, compared with the
// plain statement of the rules in reference_model.cc.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "check_agreement.h"
#include "definition_generator.h"
#include "memory_run.h"
#include "reference_model.h"
#include "test_util.h"

namespace brixnel {
namespace {

TEST(DifferentialTest, GeneratedFilesConvertAsTheRulesSay) {
  DefinitionGenerator generator(20261222);
  int failures = 0, successes = 0;
  int clean = 0, with_errors = 0, with_warnings = 0;
  for (int round = 0; round < 4000 && !HasFailure(); ++round) {
    std::string input = generator.Next(round % 10 == 0 ? 400 : 40);
    ReferenceOutcome expected = ReferenceConvert(input);

    MemoryRun run =
        ConvertInMemory(input, {1 + static_cast<size_t>(round % 300), 7, 256});
    const ReferenceOutcome& actual = run.outcome;
    (actual.message.empty() ? successes : failures)++;

    SCOPED_TRACE("round " + std::to_string(round) + ":\n" + input);
    EXPECT_TRUE(run.all_closed);
    EXPECT_EQ(expected.message, actual.message);
    EXPECT_EQ(expected.has_switches, actual.has_switches);
    EXPECT_EQ(expected.has_animated, actual.has_animated);
    EXPECT_EQ(ToHex(expected.switches), ToHex(actual.switches));
    EXPECT_EQ(ToHex(expected.animated), ToHex(actual.animated));

    // The check of the same file agrees with the run.
    MemoryCheck check =
        CheckInMemory(input, {1 + static_cast<size_t>(round % 97)});
    EXPECT_EQ("", CheckAgreement(input, actual.message, check)) << check.output;
    (check.status == 0   ? clean
     : check.status == 1 ? with_errors
                         : with_warnings)++;
  }
  // The generator must reach both outcomes often for the comparison to mean
  // anything.
  EXPECT_GT(successes, 400);
  EXPECT_GT(failures, 400);
  EXPECT_GT(with_warnings, 100);
  std::printf(
      "check agreed with the run on %d files: %d clean, %d with "
      "errors, %d with warnings only\n",
      successes + failures, clean, with_errors, with_warnings);
}

}  // namespace
}  // namespace brixnel
