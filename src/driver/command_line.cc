#include "driver/command_line.h"

#include "brixnel_version.h"
#include "common/error.h"
#include "driver/convert.h"
#include "driver/supply_ext.h"
#include "driver/wildcard.h"

namespace brixnel {

std::string VersionLine() {
  return std::string("brixnel ") + kBrixnelVersion + "\n";
}

Outcome RunProgram(int argc, const char* const* argv, FileSystem* fs) {
  if (argc < 2) return {1, kUsageText};
  std::string path = argv[1];
  // Only these exact words are options; "-h" or "--HELP" name files.
  if (path == "--help") return {0, kUsageText};
#ifdef _WIN32
  if (path == "/?") return {0, kUsageText};
  // A Windows console hands wildcard patterns to the program as typed, where
  // other shells expand them; the C runtime's own expansion lists matches in
  // directory order. So the pattern is expanded here, to the first match in
  // ascending order, as a shell would.
  path = ExpandFirstMatch(path);
#endif
  if (path == "--version") return {0, VersionLine()};
  SupplyExt(&path, kDefaultExtension);
  Status status = Convert(path, fs);
  if (!status.ok()) return {1, FormatMessage(status.error())};
  return {0, {}};
}

}  // namespace brixnel
