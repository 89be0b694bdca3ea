#include "driver/command_line.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "brixnel_version.h"
#include "common/error.h"
#include "common/finding.h"
#include "common/one_line.h"
#include "driver/check.h"
#include "driver/convert.h"
#include "driver/supply_ext.h"
#include "driver/wildcard.h"
#include "files/run_files.h"

namespace brixnel {
namespace {

constexpr std::string_view kAllowOption = "--allow=";

// Adds the warnings of the --allow list `list` ("ID,ID...") to *allowed;
// returns the unknown identifier's usage message, if there is one.
std::optional<std::string> AddAllowed(std::string_view list,
                                      WarningSet* allowed) {
  for (;;) {
    size_t comma = list.find(',');
    std::string_view name = list.substr(0, comma);
    const std::optional<WarningId> id = FindWarning(name);
    if (!id) {
      std::string known;
      for (int i = 0; i < kWarningCount; ++i) {
        known += i == 0 ? "" : ", ";
        known += WarningName(static_cast<WarningId>(i));
      }
      std::string message = "Unknown warning \"";
      AppendOneLine(&message, name);
      return message + "\" in --allow; the warnings are " + known + "\n";
    }
    allowed->Add(*id);
    if (comma == std::string_view::npos) return std::nullopt;
    list.remove_prefix(comma + 1);
  }
}

// Parses the arguments after --check into *options.
void ParseCheckArguments(int argc, const char* const* argv,
                         ProgramOptions* options) {
  for (int i = 2; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--allow") {
      // A blank for the '=' would make the list a file name.
      options->action = ProgramOptions::Action::kUsageError;
      options->error = "--allow takes its warnings after '=': --allow=ID,...\n";
      return;
    }
    if (arg.compare(0, kAllowOption.size(), kAllowOption) == 0) {
      std::optional<std::string> error =
          AddAllowed(arg.substr(kAllowOption.size()), &options->allowed);
      if (error) {
        options->action = ProgramOptions::Action::kUsageError;
        options->error = std::move(*error);
        return;
      }
    } else {
      options->files.emplace_back(arg);
    }
  }
  if (options->files.empty()) {
    options->action = ProgramOptions::Action::kUsageError;
    options->error = kUsageText;
  }
}

// Runs `brixnel --check` for `options`.
Outcome RunCheck(const ProgramOptions& options, FileSystem* fs,
                 ByteSink* check_output) {
  Outcome outcome;
  TextSink collected(&outcome.output);
  FindingPrinter printer(check_output != nullptr ? check_output : &collected,
                         options.allowed);
  for (const std::string& file : options.files) {
    if (printer.stopped()) break;
#ifdef _WIN32
    std::vector<std::string> paths = ExpandAllMatches(file, fs);
#else
    std::vector<std::string> paths = {file};
#endif
    for (std::string& path : paths) {
      if (printer.stopped()) break;
      SupplyExt(&path, kDefaultExtension);
      printer.StartFile(path);
      CheckDefinitionFile(path, fs, &printer);
    }
  }
  if (printer.errors() > 0 || !printer.written().ok()) {
    outcome.status = 1;
  } else if (printer.warnings() > 0) {
    outcome.status = 2;
  }
  return outcome;
}

}  // namespace

std::string HelpText() {
  std::string text = std::string(kUsageText) + kHelpOptionsText;
  text +=
      "\nWarnings, for --allow=ID and for \"; brixnel: allow=ID\" remarks, "
      "which\n"
      "allow them on their line or, on a line of their own, on the next one:\n";
  for (int i = 0; i < kWarningCount; ++i) {
    const auto id = static_cast<WarningId>(i);
    std::string name = WarningName(id);
    name.resize(std::max<size_t>(name.size() + 1, 20), ' ');
    text += "  " + name + WarningSummary(id) + "\n";
  }
  return text;
}

std::string VersionLine() {
  return std::string("brixnel ") + kBrixnelVersion + "\n";
}

Outcome RunProgram(int argc, const char* const* argv, FileStore* store,
                   ByteSink* check_output) {
  RunFiles files(store);
  return RunProgram(argc, argv, &files, check_output);
}

ProgramOptions ParseProgramArguments(int argc, const char* const* argv) {
  using Action = ProgramOptions::Action;
  ProgramOptions options;
  if (argc < 2) {
    options.action = Action::kUsageError;
    options.error = kUsageText;
    return options;
  }
  const std::string first = argv[1];
  // Only these exact words are options; "-h" or "--HELP" name files.
  if (first == "--help") {
    options.action = Action::kHelp;
  } else if (first == "--check") {
    options.action = Action::kCheck;
    ParseCheckArguments(argc, argv, &options);
#ifdef _WIN32
  } else if (first == "/?") {
    options.action = Action::kHelp;
#endif
  } else if (first == "--version") {
    options.action = Action::kVersion;
  } else {
    options.path = first;
  }
  return options;
}

Outcome RunProgram(int argc, const char* const* argv, FileSystem* fs,
                   ByteSink* check_output) {
  using Action = ProgramOptions::Action;
  const ProgramOptions options = ParseProgramArguments(argc, argv);
  switch (options.action) {
    case Action::kUsageError:
      return {1, options.error};
    case Action::kHelp:
      return {0, HelpText()};
    case Action::kVersion:
      return {0, VersionLine()};
    case Action::kCheck:
      return RunCheck(options, fs, check_output);
    case Action::kConvert:
      break;
  }
  std::string path = options.path;
#ifdef _WIN32
  // A Windows console hands wildcard patterns to the program as typed, where
  // other shells expand them; the C runtime's own expansion lists matches in
  // directory order. So the pattern is expanded here, to the first match in
  // ascending order, as a shell would; a match named --version asks for the
  // version, as the word itself does.
  path = ExpandFirstMatch(path, fs);
  if (path == "--version") return {0, VersionLine()};
#endif
  SupplyExt(&path, kDefaultExtension);
  Status status = Convert(path, fs);
  // The one place where brixnel's fatal message becomes text: the line end
  // is added here, for the console and the page alike.
  if (!status.ok()) return {1, FormatMessage(status.error()) + "\n"};
  return {0, {}};
}

}  // namespace brixnel
