/*
 * A conversion makes two passes over the same path: the switches pass gets the source opened here,
 * the animated pass only the path and the file system, and runs only if the first succeeded.
 * RunProgram turns the first argument into that path and the resulting Status into an exit status
 * and text.
 */
#include "driver/run.h"

#include <memory>

#include "brixnel_version.h"
#include "driver/supply_ext.h"
#include "tables/animated_table.h"
#include "tables/switches_table.h"

namespace brixnel {

Status Convert(const std::string& path, FileSystem* fs) {
  std::unique_ptr<ByteSource> input = fs->OpenInput(path);
  if (input == nullptr) return Error::About(MessageId::kCannotRead, path);
  Status switches = RunSwitchesPass(input.get(), path, fs);
  input.reset();  // the input is closed between the passes
  if (!switches.ok()) return switches;
  return RunAnimatedPass(path, fs);
}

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
#endif
  if (path == "--version") return {0, VersionLine()};
  // Follows the option tests, so those words are compared as typed.
  SupplyExt(&path, kDefaultExtension);
  Status status = Convert(path, fs);
  if (!status.ok()) return {1, FormatMessage(status.error())};
  return {0, {}};
}

}  // namespace brixnel
