#include "memory_run.h"

#include <utility>

#include "common/error.h"
#include "driver/run.h"
#include "dump/dump.h"
#include "memory_file_system.h"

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

namespace {

class StringSink : public ByteSink {
 public:
  explicit StringSink(std::string* bytes) : bytes_(bytes) {}
  size_t Write(const char* data, size_t size) override {
    bytes_->append(data, size);
    return size;
  }
  bool Cut(uint64_t size) override {
    bytes_->resize(static_cast<size_t>(size));
    return true;
  }
  bool Close() override { return true; }

 private:
  std::string* bytes_;
};

}  // namespace

MemoryDump DumpInMemory(const ReferenceOutcome& tables,
                        std::vector<size_t> read_sizes, const char* line_end) {
  MemoryFileSystem fs;
  if (tables.has_switches) fs.SetInput("switches.lmp", tables.switches);
  if (tables.has_animated) fs.SetInput("animated.lmp", tables.animated);
  fs.SetReadSizes(std::move(read_sizes));
  MemoryDump dump;
  StringSink out(&dump.text);
  dump.message = RunDump(DumpOptions(), &fs, &out, line_end);
  return dump;
}

}  // namespace brixnel
