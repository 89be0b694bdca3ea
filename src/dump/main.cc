// brixdump: turns switches.lmp and animated.lmp back into a definition file.
#include <cstdio>
#include <string>

#include "common/disk_file_system.h"
#include "common/os_file.h"
#include "dump/dump.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

// Standard output as a sink. It is binary on every platform: the line ends
// are the writer's choice, and a CR inside a name must pass unchanged.
class StdoutSink : public brixnel::ByteSink {
 public:
  size_t Write(const char* data, size_t size) override {
    return std::fwrite(data, 1, size, stdout);
  }
  bool Cut(uint64_t) override { return false; }
  bool Close() override { return std::fflush(stdout) == 0; }
};

#ifdef _WIN32
constexpr char kLineEnd[] = "\r\n";  // the console convention
#else
constexpr char kLineEnd[] = "\n";
#endif

// The one place where brixdump's messages are printed and its status set.
int Finish(const std::string& message) {
  if (message.empty()) return 0;
  std::fprintf(stderr, "brixdump: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
  _setmode(_fileno(stdout), _O_BINARY);
#endif
  // A closed pipe as standard output is reported as a failed write.
  brixnel::ReportWriteFailuresAsErrors();
  brixnel::DumpOptions options = brixnel::ParseDumpArguments(argc, argv);
  StdoutSink out;
  switch (options.action) {
    case brixnel::DumpOptions::Action::kHelp:
    case brixnel::DumpOptions::Action::kVersion: {
      std::string text = options.action == brixnel::DumpOptions::Action::kHelp
                             ? brixnel::kDumpUsage
                             : brixnel::DumpVersionLine();
      for (size_t at = 0; (at = text.find('\n', at)) != std::string::npos;) {
        text.replace(at, 1, kLineEnd);
        at += sizeof kLineEnd - 1;
      }
      bool written = out.Write(text.data(), text.size()) == text.size();
      return Finish(written && out.Close() ? ""
                                           : "error writing standard output");
    }
    case brixnel::DumpOptions::Action::kUsageError:
      return Finish(options.error +
                    "; usage: brixdump [--switches FILE] [--animated FILE] "
                    "[-o FILE], or brixdump --help");
    case brixnel::DumpOptions::Action::kDump:
      break;
  }
  brixnel::DiskFileSystem fs;
  std::string message = brixnel::RunDump(options, &fs, &out, kLineEnd);
  if (message.empty() && !out.Close())
    message = "error writing standard output";
  return Finish(message);
}
