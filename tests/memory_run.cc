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
  run.outcome = {status.ok() ? "" : FormatMessage(status.error()),
                 fs.HasTable("switches.lmp"), fs.HasTable("animated.lmp"),
                 fs.Table("switches.lmp"), fs.Table("animated.lmp")};
  run.all_closed = fs.AllClosed();
  return run;
}

MemoryDump DumpInMemory(const ReferenceOutcome& tables,
                        std::vector<size_t> read_sizes, const char* line_end) {
  MemoryFileSystem fs;
  if (tables.has_switches) fs.SetInput("switches.lmp", tables.switches);
  if (tables.has_animated) fs.SetInput("animated.lmp", tables.animated);
  fs.SetReadSizes(std::move(read_sizes));
  StringSink out;
  MemoryDump dump;
  dump.message = MessageOf(RunDump(DumpRequest(), &fs, &out, line_end));
  dump.text = out.text;
  return dump;
}

}  // namespace brixnel
