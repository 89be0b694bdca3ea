#ifndef BRIXNEL_COMMON_FINDING_H_
#define BRIXNEL_COMMON_FINDING_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace brixnel {

// The likely mistakes a check names besides the errors: constructs that a
// run accepts in silence but that the author most probably did not mean.
enum class WarningId {
  kLongLine,          // a line read as several pieces of 255 bytes
  kLongName,          // a name of more than 9 bytes, cut to 9
  kNumberSuffix,      // bytes after the leading digits of a number token
  kSwitchNumber,      // a [SWITCHES] number above 65535
  kOutsideSection,    // a data line before the first header
  kRemarkAsName,      // a name token that begins with ';' or '#'
  kExtraTokens,       // text after the second name that is no remark
  kLoneCr,            // a CR not followed by LF
  kNulByte,           // a NUL byte, which ends the text of its line
  kAfterEndMark,      // text after a 0x1A byte, which ends the file
  kControlByte,       // a name holding a control byte
  kHeaderText,        // text after a header's ']' that is no remark
  kNoTables,          // a file without any section header
  kRemarkInName,      // a name holding ';' or '#' after its first byte
  kSwitchNumberZero,  // a [SWITCHES] number stored as 0
  kSameNames,         // the first and the second name are the same
  kFullName,          // a name of exactly 9 bytes, with no zero byte after it
  kNonAscii,          // a name holding a byte above 0x7F
  kCrLineEnds,        // a file whose lines end with CR alone
  kUnknownAllow,      // an unknown identifier in an allow remark
};
constexpr int kWarningCount = static_cast<int>(WarningId::kUnknownAllow) + 1;

// Returns the identifier of `id` as --allow and the output spell it
// ("long-line", ...).
const char* WarningName(WarningId id);

// Returns one line of what the warning `id` catches, for --help.
const char* WarningSummary(WarningId id);

// Returns the warning whose identifier is `name`, if there is one.
std::optional<WarningId> FindWarning(std::string_view name);

// A set of warnings, such as those --allow turns off.
class WarningSet {
 public:
  // Adds `id` to the set.
  void Add(WarningId id) { bits_ |= Bit(id); }
  // Adds every warning of `other` to the set.
  void AddAll(WarningSet other) { bits_ |= other.bits_; }
  // Returns true if `id` is in the set.
  bool Has(WarningId id) const { return (bits_ & Bit(id)) != 0; }
  // Returns true if the set holds no warning.
  bool empty() const { return bits_ == 0; }

 private:
  static uint32_t Bit(WarningId id) {
    return uint32_t{1} << static_cast<int>(id);
  }
  uint32_t bits_ = 0;
};

// One thing a check has to say about a definition file. A note explains the
// error or warning reported just before it.
struct Finding {
  enum class Severity { kError, kWarning, kNote };
  Severity severity = Severity::kError;
  std::optional<WarningId> warning;  // a kWarning's; absent for the others
  // The physical line, counted from 1 by LF (CR LF is one line end), and the
  // byte column from 1 after any byte-order mark; line 0 is about the whole
  // file, which has no position.
  int64_t line = 0;
  int64_t column = 0;
  // What is wrong, without line end; valid only during the Report() call.
  std::string_view text;
};

// Where a check's findings go, one at a time, in the order found.
class FindingSink {
 public:
  virtual ~FindingSink() = default;
  // Takes one finding.
  virtual void Report(const Finding& finding) = 0;
  // Returns true once the findings can go nowhere (their output failed):
  // the check then stops reading.
  virtual bool stopped() const { return false; }
};

}  // namespace brixnel

#endif  // BRIXNEL_COMMON_FINDING_H_
