// libFuzzer target: arbitrary bytes as a pair of tables, dumped in memory.
// Strict: either brixdump refuses them, exactly when a plain statement of
// what a definition file can express says so, or converting its text gives
// back those bytes exactly, and dumping them again gives the same text.
// Lenient: it never fails, converting its text gives the tables a plain
// statement of the salvage rules keeps, every record left out has its
// remark and its warning, and it changes nothing exactly when the strict
// dump succeeds, with the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_check.h"
#include "memory_run.h"
#include "reference_model.h"
#include "salvage_model.h"

namespace brixnel {
namespace {

// A name field a data line can produce: 1 to 9 bytes that are no NUL, LF,
// 0x1A, space, tab or comma, then zero bytes only.
bool IsName(const std::string& field) {
  size_t length = field.find('\0');
  if (length == 0) return false;
  if (length == std::string::npos) length = field.size();
  for (size_t i = 0; i < length; ++i) {
    if (std::string("\n\x1A \t,").find(field[i]) != std::string::npos) {
      return false;
    }
  }
  return field.find_first_not_of('\0', length) == std::string::npos;
}

bool IsSwitchesTable(const std::string& t) {
  if (t.size() < 20 || t.size() % 20 != 0) return false;
  if (t.substr(t.size() - 20) != std::string(20, '\0')) return false;
  for (size_t at = 0; at + 20 < t.size(); at += 20) {
    if (!IsName(t.substr(at, 9)) || !IsName(t.substr(at + 9, 9))) return false;
  }
  return true;
}

bool IsAnimatedTable(const std::string& t) {
  if (t.size() < 4 || (t.size() - 4) % 23 != 0) return false;
  if (t.substr(t.size() - 4) != "\xFF\xFF\xFF\xFF") return false;
  for (size_t at = 0; at + 4 < t.size(); at += 23) {
    if (t[at] != 0 && t[at] != 1) return false;
    if (!IsName(t.substr(at + 1, 9)) || !IsName(t.substr(at + 10, 9))) {
      return false;
    }
    if (static_cast<unsigned char>(t[at + 22]) >= 0x80) return false;
  }
  return true;
}

// Checks the lenient dump of `tables`, given the strict one.
void CheckLenient(const ReferenceOutcome& tables, const MemoryDump& strict) {
  MemoryDump dump = DumpInMemory(tables, {}, "\n", Strictness::kLenient);
  Check(dump.message.empty(), "a lenient dump failed on readable tables");
  const SalvageOutcome salvage = ReferenceSalvage(tables);
  Check(dump.changes == salvage.changes && dump.warnings.size() == dump.changes,
        "one warning per change");
  Check((dump.changes == 0) == strict.message.empty(),
        "a lenient dump changes nothing exactly when the strict one succeeds");
  if (dump.changes == 0) {
    Check(dump.text == strict.text, "unchanged, the lenient text is strict");
  }
  for (const LeftOutRecord& left : salvage.left_out) {
    const std::string place = "record " + std::to_string(left.number) +
                              " at byte " + std::to_string(left.offset);
    Check(dump.text.find("\n; " + place + " left out: ") != std::string::npos,
          "a record left out has no remark");
    bool warned = false;
    for (const std::string& warning : dump.warnings) {
      warned = warned ||
               warning.rfind(
                   left.table + ": " + place + ": warning: left out: ", 0) == 0;
    }
    Check(warned, "a record left out has no warning");
  }
  size_t line_start = 0;
  for (size_t lf; (lf = dump.text.find('\n', line_start)) != std::string::npos;
       line_start = lf + 1) {
    Check(lf - line_start <= 254, "a line longer than one piece");
  }
  MemoryDump cut =
      DumpInMemory(tables, {1, 22, 23, 24}, "\n", Strictness::kLenient);
  Check(cut.text == dump.text && cut.warnings == dump.warnings,
        "the lenient text does not depend on how the tables are read");
  MemoryRun back = ConvertInMemory(dump.text, {});
  Check(back.outcome.message.empty(), "brixnel rejected the lenient text");
  Check(back.outcome.has_switches == salvage.tables.has_switches &&
            back.outcome.switches == salvage.tables.switches,
        "switches.lmp came back other than salvaged");
  Check(back.outcome.has_animated == salvage.tables.has_animated &&
            back.outcome.animated == salvage.tables.animated,
        "animated.lmp came back other than salvaged");
}

}  // namespace
}  // namespace brixnel

// The first byte says which tables exist (bit 0: switches, bit 1: animated)
// and, with the second, where the bytes are split between them.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brixnel;
  if (size < 2) return 0;
  ReferenceOutcome tables;
  tables.has_switches = (data[0] & 1) != 0;
  tables.has_animated = (data[0] & 2) != 0;
  std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  size_t split = rest.empty() ? 0 : (data[1] * 7u) % (rest.size() + 1);
  if (tables.has_switches) tables.switches = rest.substr(0, split);
  if (tables.has_animated) tables.animated = rest.substr(split);

  MemoryDump dump = DumpInMemory(tables);
  if (tables.has_switches || tables.has_animated) CheckLenient(tables, dump);
  bool expressible =
      (tables.has_switches || tables.has_animated) &&
      (!tables.has_switches || IsSwitchesTable(tables.switches)) &&
      (!tables.has_animated || IsAnimatedTable(tables.animated));
  Check(dump.message.empty() == expressible,
        "refused exactly the tables a definition file cannot express");
  if (!expressible) {
    Check(dump.text.empty(), "a refusal wrote text");
    return 0;
  }
  MemoryDump cut = DumpInMemory(tables, {1, 22, 23, 24});
  Check(cut.message.empty() && cut.text == dump.text,
        "the text does not depend on how the tables are read");
  MemoryRun back = ConvertInMemory(dump.text, {});
  Check(back.outcome.message.empty(), "brixnel rejected the text");
  Check(back.outcome.has_switches == tables.has_switches &&
            back.outcome.switches == tables.switches,
        "switches.lmp came back different");
  Check(back.outcome.has_animated == tables.has_animated &&
            back.outcome.animated == tables.animated,
        "animated.lmp came back different");
  Check(DumpInMemory(back.outcome).text == dump.text, "the dump is canonical");
  return 0;
}
