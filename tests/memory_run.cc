#include "memory_run.h"

#include <utility>

#include "common/error.h"
#include "driver/memory_file_system.h"
#include "driver/run.h"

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

}  // namespace brixnel
