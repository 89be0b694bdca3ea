#include "dump/command_line.h"

#include "brixnel_version.h"
#include "common/error.h"

namespace brixnel {
namespace {

// The command line, as the usage text and every usage error give it.
constexpr char kSynopsis[] =
    "brixdump [--switches FILE] [--animated FILE] [-o FILE]";

// Takes the value of the option `name` from `arg` ("NAME=VALUE") or from the
// next argument ("NAME VALUE"); returns false if `arg` is not that option.
bool TakeValue(const std::string& arg, const std::string& name, int* i,
               int argc, const char* const* argv, std::string* value,
               DumpOptions* options) {
  if (arg == name) {
    if (*i + 1 >= argc) {
      options->action = DumpOptions::Action::kUsageError;
      options->error = "option " + name + " needs a file name";
      return true;
    }
    *value = argv[++*i];
    return true;
  }
  if (arg.compare(0, name.size() + 1, name + "=") == 0) {
    *value = arg.substr(name.size() + 1);
    return true;
  }
  return false;
}

// Returns `text` with every LF replaced by `line_end`.
std::string WithLineEnds(const std::string& text, const char* line_end) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += line_end;
    } else {
      out += c;
    }
  }
  return out;
}

// Returns the outcome of a failure with `message`, for standard error.
DumpOutcome Failure(const std::string& message) {
  return {1, "brixdump: " + message + "\n"};
}

}  // namespace

std::string DumpUsage() {
  return std::string("Usage: ") + kSynopsis +
         "\n"
         "Writes the definition file that brixnel converts into the tables\n"
         "switches.lmp and animated.lmp (or the FILEs named), on standard "
         "output\n"
         "or into the -o FILE.\n";
}

std::string DumpVersionLine() {
  return std::string("brixdump ") + kBrixnelVersion + "\n";
}

DumpOptions ParseDumpArguments(int argc, const char* const* argv) {
  DumpOptions options;
  DumpRequest& request = options.request;
  for (int i = 1; i < argc && options.action == DumpOptions::Action::kDump;
       ++i) {
    const std::string arg = argv[i];
    if (arg == "--help") {
      options.action = DumpOptions::Action::kHelp;
    } else if (arg == "--version") {
      options.action = DumpOptions::Action::kVersion;
    } else if (TakeValue(arg, "--switches", &i, argc, argv, &request.switches,
                         &options)) {
      request.switches_named = true;
    } else if (TakeValue(arg, "--animated", &i, argc, argv, &request.animated,
                         &options)) {
      request.animated_named = true;
    } else if (TakeValue(arg, "-o", &i, argc, argv, &request.output,
                         &options) ||
               TakeValue(arg, "--output", &i, argc, argv, &request.output,
                         &options)) {
      if (options.action == DumpOptions::Action::kDump &&
          request.output.empty()) {
        options.action = DumpOptions::Action::kUsageError;
        options.error = "option " + arg + " needs a file name";
      }
    } else {
      options.action = DumpOptions::Action::kUsageError;
      options.error = (!arg.empty() && arg[0] == '-' ? "unknown option "
                                                     : "unexpected argument ") +
                      arg;
    }
  }
  return options;
}

DumpOutcome RunDumpProgram(int argc, const char* const* argv, FileSystem* fs,
                           ByteSink* standard_output, const char* line_end) {
  DumpOptions options = ParseDumpArguments(argc, argv);
  switch (options.action) {
    case DumpOptions::Action::kHelp:
    case DumpOptions::Action::kVersion: {
      const std::string text = WithLineEnds(
          options.action == DumpOptions::Action::kHelp ? DumpUsage()
                                                       : DumpVersionLine(),
          line_end);
      if (standard_output->Write(text.data(), text.size()) != text.size() ||
          !standard_output->Close()) {
        return Failure("error writing standard output");
      }
      return {0, ""};
    }
    case DumpOptions::Action::kUsageError:
      return Failure(options.error + "; usage: " + kSynopsis +
                     ", or brixdump --help");
    case DumpOptions::Action::kDump:
      break;
  }
  Status status = RunDump(options.request, fs, standard_output, line_end);
  if (status.ok() && !standard_output->Close()) {
    return Failure("error writing standard output");
  }
  if (!status.ok()) {
    std::string message = FormatMessage(status.error());
    message.pop_back();  // its line end; Failure() adds one
    return Failure(message);
  }
  return {0, ""};
}

}  // namespace brixnel
