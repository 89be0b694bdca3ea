#include "dump/command_line.h"

#include <optional>

#include "brixnel_version.h"
#include "common/error.h"
#include "common/one_line.h"
#include "files/run_files.h"

namespace brixnel {
namespace {

// The command line, as the usage text and every usage error give it.
constexpr char kSynopsis[] =
    "brixdump [--lenient] [--max-warnings N] [--switches FILE] "
    "[--animated FILE] [-o FILE]";

// What an argument is to an option that takes a value.
enum class Taken {
  kOther,    // another option, or no option
  kValue,    // the option, with its value
  kNoValue,  // the option, without a value or with an empty one
};

// Takes the value of the option `name` from `arg` ("NAME=VALUE", or for a
// short option also "NAMEVALUE") or from the next argument ("NAME VALUE")
// into *value, and says what it found.
Taken TakeValue(const std::string& arg, const std::string& name, int* i,
                int argc, const char* const* argv, std::string* value) {
  if (arg == name) {
    if (*i + 1 >= argc) return Taken::kNoValue;
    *value = argv[++*i];
  } else if (arg.compare(0, name.size() + 1, name + "=") == 0) {
    *value = arg.substr(name.size() + 1);
  } else if (name.size() == 2 && arg.size() > 2 &&
             arg.compare(0, 2, name) == 0) {
    *value = arg.substr(2);  // -oFILE
  } else {
    return Taken::kOther;
  }
  return value->empty() ? Taken::kNoValue : Taken::kValue;
}

// Makes *options the usage error of the option `arg` given without the
// value it needs, `what` ("a file name").
void NeedsValue(const std::string& arg, const char* what,
                DumpOptions* options) {
  options->action = DumpOptions::Action::kUsageError;
  options->error = "option " + arg + " needs " + what;
}

// TakeValue() for the output file, -o or --output.
Taken OutputValue(const std::string& arg, int* i, int argc,
                  const char* const* argv, std::string* value) {
  const Taken short_name = TakeValue(arg, "-o", i, argc, argv, value);
  if (short_name != Taken::kOther) return short_name;
  return TakeValue(arg, "--output", i, argc, argv, value);
}

// Returns the count `text` of --max-warnings: decimal digits, at most 18
// of them; none for anything else.
std::optional<uint64_t> ParseCount(const std::string& text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<uint64_t>(c - '0');
  }
  return value;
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
  std::string line = "brixdump: ";
  AppendOneLine(&line, message);
  return {1, line + "\n"};
}

}  // namespace

std::string DumpUsage() {
  return std::string("Usage: ") + kSynopsis +
         "\n"
         "Writes the definition file that brixnel converts into the tables\n"
         "switches.lmp and animated.lmp (or the one or two FILEs named), on\n"
         "standard output or into the -o FILE (-o - is standard output).\n"
         "Options (a value follows as the next argument or after '='):\n"
         "  --switches FILE, --animated FILE\n"
         "                    the tables to dump; naming one dumps it alone\n"
         "  -o FILE, --output FILE\n"
         "                    write the text into FILE, which appears only\n"
         "                    when complete (also -oFILE; -o - is standard\n"
         "                    output)\n"
         "  --lenient         write what a definition file can express of\n"
         "                    tables that it cannot express exactly, with a\n"
         "                    warning for every change\n"
         "  --max-warnings N  show at most N warnings per table (100; 0 shows\n"
         "                    them all), and count the rest in one line\n"
         "  -h, --help        print this text\n"
         "  --version         print the version\n"
         "  --                end the options\n"
         "Status: 0 written (exactly), 2 written with changes, 1 error.\n";
}

std::string DumpVersionLine() {
  return std::string("brixdump ") + kBrixnelVersion + "\n";
}

DumpOptions ParseDumpArguments(int argc, const char* const* argv) {
  DumpOptions options;
  DumpRequest& request = options.request;
  bool options_ended = false;  // after "--"
  for (int i = 1; i < argc && options.action == DumpOptions::Action::kDump;
       ++i) {
    const std::string arg = argv[i];
    std::string output;
    if (options_ended) {
      options.action = DumpOptions::Action::kUsageError;
      options.error = "unexpected argument " + arg;
    } else if (arg == "--") {
      options_ended = true;
    } else if (arg == "--help" || arg == "-h") {
      options.action = DumpOptions::Action::kHelp;
    } else if (arg == "--version") {
      options.action = DumpOptions::Action::kVersion;
    } else if (arg == "--lenient") {
      request.mode = Strictness::kLenient;
    } else if (Taken taken =
                   TakeValue(arg, "--max-warnings", &i, argc, argv, &output);
               taken != Taken::kOther) {
      if (taken == Taken::kNoValue) {
        NeedsValue(arg, "a number", &options);
      } else if (const std::optional<uint64_t> count = ParseCount(output)) {
        request.max_warnings = *count;
      } else {
        options.action = DumpOptions::Action::kUsageError;
        options.error = "option --max-warnings needs a number, not " + output;
      }
    } else if (Taken switches = TakeValue(arg, "--switches", &i, argc, argv,
                                          &request.switches);
               switches != Taken::kOther) {
      if (switches == Taken::kNoValue) NeedsValue(arg, "a file name", &options);
      request.switches_named = true;
    } else if (Taken animated = TakeValue(arg, "--animated", &i, argc, argv,
                                          &request.animated);
               animated != Taken::kOther) {
      if (animated == Taken::kNoValue) NeedsValue(arg, "a file name", &options);
      request.animated_named = true;
    } else if (Taken named = OutputValue(arg, &i, argc, argv, &output);
               named != Taken::kOther) {
      if (named == Taken::kNoValue) {
        NeedsValue(arg, "a file name", &options);
      } else if (output == "-") {
        // "-" is standard output, as it is for most programs.
        request.output.reset();
      } else {
        request.output = output;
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

DumpOutcome RunDumpProgram(int argc, const char* const* argv, FileStore* store,
                           ByteSink* standard_output, const char* line_end,
                           WarningSink* warnings) {
  RunFiles files(store);
  return RunDumpProgram(argc, argv, &files, standard_output, line_end,
                        warnings);
}

DumpOutcome RunDumpProgram(int argc, const char* const* argv, FileSystem* fs,
                           ByteSink* standard_output, const char* line_end,
                           WarningSink* warnings) {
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
  uint64_t changes = 0;
  Status status = RunDump(options.request, fs, standard_output, line_end,
                          warnings, &changes);
  if (status.ok() && !standard_output->Close()) {
    return Failure("error writing standard output");
  }
  if (!status.ok()) {
    return Failure(FormatMessage(status.error()));
  }
  // Lenient: 2 says that the text was written, but does not convert back
  // into the same bytes.
  return {changes == 0 ? 0 : 2, ""};
}

}  // namespace brixnel
