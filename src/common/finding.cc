#include "common/finding.h"

namespace brixnel {

const char* WarningName(WarningId id) {
  switch (id) {
    case WarningId::kLongLine:
      return "long-line";
    case WarningId::kLongName:
      return "long-name";
    case WarningId::kNumberSuffix:
      return "number-suffix";
    case WarningId::kSwitchNumber:
      return "switch-number";
    case WarningId::kOutsideSection:
      return "outside-section";
    case WarningId::kRemarkAsName:
      return "remark-as-name";
    case WarningId::kExtraTokens:
      return "extra-tokens";
    case WarningId::kLoneCr:
      return "lone-cr";
    case WarningId::kNulByte:
      return "nul-byte";
    case WarningId::kAfterEndMark:
      return "after-end-mark";
    case WarningId::kControlByte:
      return "control-byte";
    case WarningId::kHeaderText:
      return "header-text";
    case WarningId::kNoTables:
      return "no-tables";
  }
  return "unknown";
}

bool FindWarning(std::string_view name, WarningId* id) {
  for (int i = 0; i < kWarningCount; ++i) {
    auto candidate = static_cast<WarningId>(i);
    if (name == WarningName(candidate)) {
      *id = candidate;
      return true;
    }
  }
  return false;
}

}  // namespace brixnel
