// The round trip text -> tables -> text -> tables: brixdump's text converts
// back into the very tables it was made from, and dumping those again gives
// the same text.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "check_agreement.h"
#include "definition_generator.h"
#include "memory_run.h"
#include "test_util.h"

namespace brixnel {
namespace {

// Dumps `tables`, converts the text, and checks that the tables come back
// byte for byte and that a second dump gives the same text. Returns the
// text, or "" after a failure.
std::string ExpectRoundTrip(const ReferenceOutcome& tables,
                            const char* line_end = "\n") {
  MemoryDump dump = DumpInMemory(tables, {}, line_end);
  EXPECT_EQ("", dump.message);
  if (!dump.message.empty()) return "";
  MemoryRun back = ConvertInMemory(dump.text, {});
  EXPECT_EQ("", back.outcome.message) << dump.text;
  EXPECT_EQ(tables.has_switches, back.outcome.has_switches);
  EXPECT_EQ(tables.has_animated, back.outcome.has_animated);
  EXPECT_EQ(ToHex(tables.switches), ToHex(back.outcome.switches)) << dump.text;
  EXPECT_EQ(ToHex(tables.animated), ToHex(back.outcome.animated)) << dump.text;
  EXPECT_EQ(dump.text, DumpInMemory(back.outcome, {}, line_end).text);
  return ::testing::Test::HasFailure() ? "" : dump.text;
}

TEST(RoundTripTest, TablesOfGeneratedDefinitionFilesComeBackExactly) {
  DefinitionGenerator generator(20261223);
  int converted = 0;
  for (int round = 0; round < 6000 && !::testing::Test::HasFailure(); ++round) {
    MemoryRun run =
        ConvertInMemory(generator.Next(round % 10 == 0 ? 300 : 30), {});
    if (!run.outcome.message.empty()) continue;
    if (!run.outcome.has_switches && !run.outcome.has_animated) continue;
    ExpectRoundTrip(run.outcome, round % 2 ? "\n" : "\r\n");
    ++converted;
  }
  // The generator must give many convertible files for this to mean much.
  EXPECT_GT(converted, 500);
}

// Random well-formed tables: every byte a name may hold, names of 1 to 9
// bytes, numbers at their limits, both kinds mixed, tables empty or absent.
class TableMaker {
 public:
  explicit TableMaker(unsigned seed, bool printable = false)
      : rng_(seed), printable_(printable) {}

  // Returns a name field of printable ASCII bytes that a data line can hold
  // (no blank or comma), not beginning with ';' or '#'.
  std::string PrintableName() {
    std::string name(1 + rng_() % 9, 'A');
    for (char& c : name) {
      do {
        c = static_cast<char>(0x21 + rng_() % (0x7F - 0x21));
      } while (c == ',' || (&c == &name[0] && (c == ';' || c == '#')));
    }
    name.resize(9, '\0');
    return name;
  }

  std::string Name() {
    if (printable_) return PrintableName();
    std::string name(1 + rng_() % 9, 'A');
    for (char& c : name) {
      unsigned char b;
      do {
        b = static_cast<unsigned char>(1 + rng_() % 255);
      } while (b == ' ' || b == '\t' || b == ',' || b == '\n' || b == 0x1A);
      // CR often, since it is the one byte with a rule of its own.
      c = rng_() % 8 == 0 ? '\r' : static_cast<char>(b);
    }
    name.resize(9, '\0');
    return name;
  }

  uint32_t Number(uint32_t limit) {
    const uint32_t edges[] = {0, 1, 9, 10, 65535, 65536, 2147483647};
    uint32_t n = rng_() % 3 == 0 ? edges[rng_() % 7] : rng_();
    return n % (static_cast<uint64_t>(limit) + 1);
  }

  ReferenceOutcome Tables() {
    ReferenceOutcome t;
    t.has_switches = rng_() % 4 != 0;
    t.has_animated = !t.has_switches || rng_() % 4 != 0;
    for (int i = static_cast<int>(rng_() % 20); t.has_switches && i > 0; --i) {
      uint32_t n = Number(65535);
      t.switches += Name() + Name() + static_cast<char>(n & 0xFF) +
                    static_cast<char>(n >> 8);
    }
    if (t.has_switches) t.switches += std::string(20, '\0');
    for (int i = static_cast<int>(rng_() % 20); t.has_animated && i > 0; --i) {
      uint32_t n = Number(2147483647);
      t.animated += static_cast<char>(rng_() % 2) + Name() + Name();
      for (int b = 0; b < 4; ++b) t.animated += static_cast<char>(n >> (8 * b));
    }
    if (t.has_animated) t.animated += "\xFF\xFF\xFF\xFF";
    return t;
  }

 private:
  std::mt19937 rng_;
  bool printable_;
};

TEST(RoundTripTest, RandomWellFormedTablesComeBackExactly) {
  TableMaker maker(1223);
  for (int round = 0; round < 3000 && !::testing::Test::HasFailure(); ++round) {
    ExpectRoundTrip(maker.Tables(), round % 2 ? "\n" : "\r\n");
  }
}

// What brixdump writes for names a definition file spells plainly checks
// clean: no finding, status 0. So does the bundled example.
TEST(RoundTripTest, DumpedTextOfPlainNamesChecksClean) {
  TableMaker maker(1224, /*printable=*/true);
  for (int round = 0; round < 2000 && !::testing::Test::HasFailure(); ++round) {
    MemoryDump dump =
        DumpInMemory(maker.Tables(), {}, round % 2 ? "\n" : "\r\n");
    ASSERT_EQ("", dump.message);
    MemoryCheck check = CheckInMemory(dump.text);
    EXPECT_EQ(0, check.status) << dump.text;
    EXPECT_EQ("", check.output) << dump.text;
  }
  std::ifstream example(std::string(BRIXNEL_EXAMPLES) + "/example.DAT",
                        std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(example)),
                   std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  MemoryCheck check = CheckInMemory(text);
  EXPECT_EQ(0, check.status);
  EXPECT_EQ("", check.output);
}

}  // namespace
}  // namespace brixnel
