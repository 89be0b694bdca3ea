// Whole conversions of many generated definition files, compared with the
// plain statement of the rules in reference_model.cc.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "check_agreement.h"
#include "definition_generator.h"
#include "memory_run.h"
#include "reference_model.h"
#include "test_util.h"

namespace brixnel {
namespace {

using namespace std::string_literals;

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

// Files of a few MiB are read ahead on a thread of their own, in lent
// blocks that the thread scans for the end mark and sums: the same
// comparison for them, with generated text before, inside and after a
// large regular body, so that errors, marks and odd bytes fall anywhere.
TEST(DifferentialTest, LargeFilesConvertAsTheRulesSay) {
  DefinitionGenerator generator(20261226);
  std::string switches = "[SWITCHES]\r\n", animated;
  for (int i = 0; i < 40000; ++i) {
    switches += std::to_string(i % 3 + 1) + " SW1X" + std::to_string(i) +
                "  SW2X" + std::to_string(i) + "\r\n";
    animated += std::to_string(i % 9) + " A" + std::to_string(i) + " B \r\n";
  }
  const std::string body =
      switches + "[FLATS]\r\n" + animated + "[TEXTURES]\n" + animated;
  ASSERT_GT(body.size(), size_t{3} << 19);  // 1.5 MiB
  for (size_t round = 0; round < 12 && !HasFailure(); ++round) {
    std::string input = body;
    const std::string generated = generator.Next(60);
    switch (round % 4) {
      case 0:  // after it
        input += generated;
        break;
      case 1:  // inside it, at a line's start
        input.insert(input.find('\n', input.size() * round / 13) + 1,
                     generated);
        break;
      case 2:  // before it, with the headers it may repeat
        input = generated + input;
        break;
      case 3:  // an end mark or a NUL byte somewhere in it
        input.insert(input.size() * round / 13,
                     round % 8 == 3 ? "\x1A" : "\0"s);
        break;
    }
    SCOPED_TRACE("round " + std::to_string(round));
    ReferenceOutcome expected = ReferenceConvert(input);
    MemoryRun run = ConvertInMemory(input, {70000, 1 + round * 4099});
    EXPECT_TRUE(run.all_closed);
    EXPECT_EQ(expected.message, run.outcome.message);
    EXPECT_EQ(expected.has_switches, run.outcome.has_switches);
    EXPECT_EQ(expected.has_animated, run.outcome.has_animated);
    EXPECT_TRUE(expected.switches == run.outcome.switches);
    EXPECT_TRUE(expected.animated == run.outcome.animated);
    MemoryCheck check = CheckInMemory(input, {65536 + round});
    EXPECT_EQ("", CheckAgreement(input, run.outcome.message, check))
        << check.output.substr(0, 2000);
  }
  // Lines that are nearly plain, which a check reading ahead must not take
  // for plain ones, in the middle of each table's lines.
  const std::string nearly_plain[] = {
      "1 A A\r\n",   "0 C D\r\n",         "65536 E F\r\n", "1 G H ; r\r\n",
      "1 I J K\r\n", "1 ABCDEFGHI J\r\n", "1x K L\r\n",    "2 B\r\n"};
  for (size_t third : {size_t{1}, size_t{2}}) {
    std::string input = body;
    size_t at = input.find('\n', input.size() * third / 3) + 1;
    for (const std::string& line : nearly_plain) {
      input.insert(at, line);
      at = input.find('\n', at + 2000) + 1;
    }
    SCOPED_TRACE("nearly plain lines at " + std::to_string(third) + "/3");
    ReferenceOutcome expected = ReferenceConvert(input);
    MemoryRun run = ConvertInMemory(input, {70000});
    EXPECT_EQ(expected.message, run.outcome.message);
    MemoryCheck check = CheckInMemory(input, {65536});
    EXPECT_EQ("", CheckAgreement(input, run.outcome.message, check))
        << check.output.substr(0, 2000);
    // Each line but the last gets a warning of its own, or an error.
    EXPECT_GE(std::count(check.output.begin(), check.output.end(), '\n'), 8);
  }
}

}  // namespace
}  // namespace brixnel
