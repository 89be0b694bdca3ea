/*
 * Runs a whole conversion or dump over a fresh MemoryFileSystem and gathers the results in plain
 * structs. The input goes in under the name the program is to open, the read sizes are set before
 * the run, and the results are taken out after it.
 */
#include "memory_run.h"

#include <utility>

#include "common/error.h"
#include "driver/convert.h"
#include "dump/dump.h"
#include "memory_file_system.h"
#include "test_util.h"

namespace brixnel {

MemoryRun ConvertInMemory(const std::string& input,
                          std::vector<size_t> read_sizes) {
  MemoryFileSystem fs;
  fs.SetInput("defs.DAT", input);
  fs.SetReadSizes(std::move(read_sizes));
  Status status = Convert("defs.DAT", &fs);
  MemoryRun run;
  // The newline is added because the reference model's messages end in one.
  run.outcome = {status.ok() ? "" : FormatMessage(status.error()) + "\n",
                 fs.HasTable("switches.lmp"), fs.HasTable("animated.lmp"),
                 fs.Table("switches.lmp"), fs.Table("animated.lmp")};
  run.all_closed = fs.AllClosed();
  return run;
}

namespace {

// Collects warnings in a list.
class WarningList : public WarningSink {
 public:
  explicit WarningList(std::vector<std::string>* list) : list_(list) {}
  void Warn(const std::string& warning) override { list_->push_back(warning); }

 private:
  std::vector<std::string>* list_;
};

}  // namespace

MemoryDump DumpInMemory(const ReferenceOutcome& tables,
                        std::vector<size_t> read_sizes, const char* line_end,
                        Strictness mode) {
  MemoryFileSystem fs;
  // A table that is not there is left out altogether, which differs from an empty file.
  if (tables.has_switches) fs.SetInput("switches.lmp", tables.switches);
  if (tables.has_animated) fs.SetInput("animated.lmp", tables.animated);
  fs.SetReadSizes(std::move(read_sizes));
  StringSink out;
  MemoryDump dump;
  DumpRequest request;
  request.mode = mode;
  // Every change with its warning, for the tests that pair them.
  request.max_warnings = 0;
  WarningList warnings(&dump.warnings);
  dump.message = MessageOf(
      RunDump(request, &fs, &out, line_end, &warnings, &dump.changes));
  // Copied whether or not the dump succeeded, so text written before a failure is returned too.
  dump.text = out.text;
  return dump;
}

}  // namespace brixnel
