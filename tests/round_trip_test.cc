// The round trip text -> tables -> text -> tables: brixdump's text converts
// back into the very tables it was made from, and dumping those again gives
// the same text. Tables from elsewhere, dumped with --lenient, convert back
// into exactly the salvaged tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>

#include "check_agreement.h"
#include "definition_generator.h"
#include "memory_run.h"
#include "salvage_model.h"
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
    uint32_t n =
        rng_() % 3 == 0 ? edges[rng_() % 7] : static_cast<uint32_t>(rng_());
    return static_cast<uint32_t>(n % (static_cast<uint64_t>(limit) + 1));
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

// The findings of `check` that are about the text's layout: every line but
// the warnings about the values a table holds, which a hand-written file
// with the same values deserves as well.
std::string LayoutFindings(const MemoryCheck& check) {
  static const char* const kValueWarnings[] = {
      "[remark-in-name]", "[switch-number-zero]", "[same-names]",
      "[full-name]",      "[non-ascii]",          "[switch-number]"};
  std::string layout;
  std::istringstream lines(check.output);
  for (std::string line; std::getline(lines, line);) {
    bool value = line.find(": warning: ") != std::string::npos &&
                 std::any_of(std::begin(kValueWarnings),
                             std::end(kValueWarnings), [&](const char* id) {
                               const size_t n = std::strlen(id);
                               return line.size() >= n &&
                                      line.compare(line.size() - n, n, id) == 0;
                             });
    if (!value) layout += line + "\n";
  }
  return layout;
}

// What brixdump writes for names a definition file spells plainly raises no
// finding about its layout; the values it holds may raise theirs, and do
// often enough for the filter to be tried. The bundled example checks clean.
TEST(RoundTripTest, DumpedTextOfPlainNamesHasNoLayoutFinding) {
  TableMaker maker(1224, /*printable=*/true);
  int with_value_warnings = 0;
  for (int round = 0; round < 2000 && !::testing::Test::HasFailure(); ++round) {
    MemoryDump dump =
        DumpInMemory(maker.Tables(), {}, round % 2 ? "\n" : "\r\n");
    ASSERT_EQ("", dump.message);
    MemoryCheck check = CheckInMemory(dump.text);
    EXPECT_EQ("", LayoutFindings(check)) << dump.text;
    EXPECT_EQ(check.output.empty() ? 0 : 2, check.status) << dump.text;
    if (!check.output.empty()) ++with_value_warnings;
  }
  EXPECT_GT(with_value_warnings, 100);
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

namespace brixnel {
namespace {

// Tables as other converters and damaged files have them: names padded with
// spaces or with left-overs after the zero byte, records no data line can
// express, terminators that are longer, shorter or missing, padding and old
// tables behind them, trailing partial records.
class ForeignTableMaker {
 public:
  explicit ForeignTableMaker(unsigned seed) : rng_(seed), maker_(seed + 1) {}

  // Returns a record of `size` bytes whose names stand at `first_at`.
  std::string Record(size_t size, size_t first_at) {
    std::string record(size, '\0');
    for (size_t i = 0; i < size; ++i) {
      record[i] = static_cast<char>(rng_() % 4 == 0 ? rng_() : rng_() % 2);
    }
    for (size_t name = 0; name < 2; ++name) {
      std::string field = maker_.Name();
      switch (rng_() % 6) {
        case 0:  // padded with spaces
          for (char& c : field) {
            if (c == '\0') c = ' ';
          }
          break;
        case 1:  // left-overs after the zero byte
          field[8] = static_cast<char>('A' + rng_() % 26);
          break;
        case 2:  // a byte no data line can carry, or nothing
          field[rng_() % 9] = "\n\x1A \t,\0"[rng_() % 6];
          break;
        default:
          break;
      }
      record.replace(first_at + 9 * name, 9, field);
    }
    return record;
  }

  // Returns a table of `record_size`-byte records ended in one of the ways
  // found in the wild.
  std::string Table(size_t record_size, size_t first_at,
                    const std::string& terminator) {
    std::string table;
    for (int i = static_cast<int>(rng_() % 12); i > 0; --i) {
      std::string record = Record(record_size, first_at);
      if (first_at == 1 && record[0] == '\xFF') record[0] = 0;
      table += record;
    }
    switch (rng_() % 6) {
      case 0:  // no terminator
        break;
      case 1:  // a trailing partial record
        table += Record(record_size, first_at)
                     .substr(0, 1 + rng_() % (record_size - 1));
        if (first_at == 1) table[table.size() - table.size() % record_size] = 0;
        break;
      case 2:  // padding or an old table behind the terminator
        table += terminator + std::string(rng_() % 64, '\0') +
                 Record(record_size, first_at);
        break;
      case 3:  // the animated terminator cut short, or as a whole record
        table += first_at == 1 ? terminator.substr(0, 1 + rng_() % 4) +
                                     std::string(rng_() % 20, '\0')
                               : terminator;
        break;
      default:
        table += terminator;
        break;
    }
    return table;
  }

  ReferenceOutcome Tables() {
    ReferenceOutcome t;
    t.has_switches = rng_() % 4 != 0;
    t.has_animated = !t.has_switches || rng_() % 4 != 0;
    if (t.has_switches) t.switches = Table(20, 0, std::string(20, '\0'));
    if (t.has_animated) t.animated = Table(23, 1, "\xFF\xFF\xFF\xFF");
    return t;
  }

 private:
  std::mt19937 rng_;
  TableMaker maker_;
};

TEST(RoundTripTest, LenientTextsOfForeignTablesConvertIntoTheSalvagedTables) {
  ForeignTableMaker maker(1224);
  int changed = 0, left_out = 0;
  for (int round = 0; round < 3000 && !::testing::Test::HasFailure(); ++round) {
    const ReferenceOutcome tables = maker.Tables();
    const SalvageOutcome salvage = ReferenceSalvage(tables);
    const char* line_end = round % 2 ? "\n" : "\r\n";
    MemoryDump dump = DumpInMemory(tables, {}, line_end, Strictness::kLenient);
    ASSERT_EQ("", dump.message);
    EXPECT_EQ(salvage.changes, dump.changes);
    MemoryRun back = ConvertInMemory(dump.text, {});
    ASSERT_EQ("", back.outcome.message) << dump.text;
    EXPECT_EQ(ToHex(salvage.tables.switches), ToHex(back.outcome.switches))
        << dump.text;
    EXPECT_EQ(ToHex(salvage.tables.animated), ToHex(back.outcome.animated))
        << dump.text;
    EXPECT_EQ(tables.has_switches, back.outcome.has_switches);
    EXPECT_EQ(tables.has_animated, back.outcome.has_animated);
    // The salvaged tables are exact: they dump and convert back unchanged.
    ExpectRoundTrip(back.outcome, line_end);
    changed += dump.changes > 0;
    left_out += !salvage.left_out.empty();
  }
  // Most pairs must need salvaging, and many lose records, for this to mean
  // much.
  EXPECT_GT(changed, 2000);
  EXPECT_GT(left_out, 1000);
}

}  // namespace
}  // namespace brixnel
