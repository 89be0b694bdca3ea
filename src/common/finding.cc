/*
 * Maps warnings to their words and back through one table. WarningName and WarningSummary use the
 * id's number as an index, while FindWarning searches the names and turns the index it finds into
 * an id, so the three agree as long as the rows keep the enum's order.
 */
#include "common/finding.h"

namespace brixnel {
namespace {

// Each warning's identifier and what it catches, in the order of WarningId.
struct WarningWords {
  const char* name;
  const char* summary;
};
// Too many rows do not compile, but a missing one does: the rows after it move up under the wrong
// ids, and the last is left with null pointers.
constexpr WarningWords kWords[kWarningCount] = {
    {"long-line", "a line of more than 254 bytes, read as several lines"},
    {"long-name", "a name of more than 9 bytes, cut to 9"},
    {"number-suffix", "bytes after the digits of a number, which are ignored"},
    {"switch-number", "a switch number above 65535, stored as its low 16 bits"},
    {"outside-section", "a data line before the first header, passed over"},
    {"remark-as-name", "a name that begins with ';' or '#'"},
    {"extra-tokens", "text after the second name that is no remark"},
    {"lone-cr", "a CR not followed by LF, kept as a byte of its line"},
    {"nul-byte", "a NUL byte, which ends the text of its line"},
    {"after-end-mark", "text after a 0x1A byte, which ends the file"},
    {"control-byte", "a name holding a control byte"},
    {"header-text", "text after a header's ']' that is no remark"},
    {"no-tables", "a file without any section header: no table is written"},
    {"remark-in-name", "a name holding ';' or '#' with no blank before it"},
    {"switch-number-zero",
     "a switch number stored as 0, where a reader may stop"},
    {"same-names", "the same first and second name"},
    {"full-name", "a name of 9 bytes, which leaves no zero byte after it"},
    {"non-ascii", "a name holding a byte above 0x7F"},
    {"cr-line-ends", "a file whose lines end with CR alone"},
    {"unknown-allow", "an unknown warning in a \"brixnel: allow=\" remark"},
};

}  // namespace

const char* WarningName(WarningId id) {
  // An enum class can hold an int that names no enumerator, so the index is checked before use.
  const int i = static_cast<int>(id);
  return i >= 0 && i < kWarningCount ? kWords[i].name : "unknown";
}

const char* WarningSummary(WarningId id) {
  const int i = static_cast<int>(id);
  return i >= 0 && i < kWarningCount ? kWords[i].summary : "unknown";
}

std::optional<WarningId> FindWarning(std::string_view name) {
  for (int i = 0; i < kWarningCount; ++i) {
    // The whole name must match, case included: "long-line" is row 0 and gives kLongLine, while
    // "long" gives nothing.
    if (name == kWords[i].name) return static_cast<WarningId>(i);
  }
  return std::nullopt;
}

}  // namespace brixnel
