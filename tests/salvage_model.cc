#include "salvage_model.h"

namespace brixnel {
namespace {

// Salvages the 9-byte `field` into *name (its bytes before the first zero
// byte, without trailing spaces) and counts the changes; returns false if
// no data line can carry it.
bool SalvageName(const std::string& field, std::string* name,
                 uint64_t* changes) {
  const size_t zero = field.find('\0');
  *name = field.substr(0, zero);
  if (zero != std::string::npos &&
      field.find_first_not_of('\0', zero) != std::string::npos) {
    ++*changes;
  }
  const size_t kept = name->find_last_not_of(' ');
  if (kept + 1 != name->size()) {
    ++*changes;
    name->erase(kept == std::string::npos ? 0 : kept + 1);
  }
  return !name->empty() &&
         name->find_first_of(std::string("\n\x1A \t,", 5)) == std::string::npos;
}

// Salvages the record `record` of a table whose names stand at `first_at`
// and `first_at + 9`; returns false (and counts one change) if it is left
// out, else stores the kept record in *kept and counts its changes.
bool SalvageRecord(const std::string& record, size_t first_at,
                   std::string* kept, uint64_t* changes) {
  uint64_t name_changes = 0;
  std::string first, second;
  bool ok = SalvageName(record.substr(first_at, 9), &first, &name_changes) &&
            SalvageName(record.substr(first_at + 9, 9), &second, &name_changes);
  if (first_at == 1) {
    ok = ok && (record[0] == 0 || record[0] == 1) &&
         static_cast<unsigned char>(record[22]) < 0x80;
  }
  if (!ok) {
    ++*changes;
    return false;
  }
  *changes += name_changes;
  first.resize(9, '\0');
  second.resize(9, '\0');
  *kept = record.substr(0, first_at) + first + second +
          record.substr(first_at + 18);
  return true;
}

}  // namespace

SalvageOutcome ReferenceSalvage(const ReferenceOutcome& tables) {
  SalvageOutcome out;
  out.tables.has_switches = tables.has_switches;
  out.tables.has_animated = tables.has_animated;
  if (tables.has_switches) {
    const std::string& t = tables.switches;
    size_t at = 0;
    bool ended = false;
    for (; at + 20 <= t.size(); at += 20) {
      const std::string record = t.substr(at, 20);
      if (record == std::string(20, '\0')) {
        ended = true;
        break;
      }
      std::string kept;
      if (SalvageRecord(record, 0, &kept, &out.changes)) {
        out.tables.switches += kept;
      } else {
        out.left_out.push_back({"switches.lmp", at / 20 + 1, at});
      }
    }
    // Anything but exactly the terminator at the end is a change.
    if (!ended || t.size() - at != 20) ++out.changes;
    out.tables.switches += std::string(20, '\0');
  }
  if (tables.has_animated) {
    const std::string& t = tables.animated;
    size_t at = 0;
    bool ended = false;
    for (; at < t.size(); at += 23) {
      if (t[at] == '\xFF') {
        ended = true;
        break;
      }
      if (at + 23 > t.size()) break;
      std::string kept;
      if (SalvageRecord(t.substr(at, 23), 1, &kept, &out.changes)) {
        out.tables.animated += kept;
      } else {
        out.left_out.push_back({"animated.lmp", at / 23 + 1, at});
      }
    }
    if (!ended || t.substr(at) != "\xFF\xFF\xFF\xFF") ++out.changes;
    out.tables.animated += "\xFF\xFF\xFF\xFF";
  }
  return out;
}

}  // namespace brixnel
