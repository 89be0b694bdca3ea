#include "web/web_api.h"

#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "brixnel_version.h"
#include "common/one_line.h"
#include "driver/command_line.h"
#include "driver/supply_ext.h"
#include "dump/command_line.h"
#include "files/memory_store.h"

namespace brixnel {
namespace {

// Writes each lenient warning as brixdump prints it on standard error.
class ErrorLines : public WarningSink {
 public:
  explicit ErrorLines(std::string* text) : text_(text) {}
  void Warn(const std::string& warning) override {
    text_->append("brixdump: ");
    AppendOneLine(text_, warning);
    text_->push_back('\n');
  }

 private:
  std::string* text_;
};

// The files of the runs to come and what the last run left.
struct Session {
  MemoryStore store;
  std::string stdout_text;
  std::string stderr_text;
  std::string input;  // the next input file, being filled
};

Session* session = nullptr;

Session& Current() {
  if (session == nullptr) session = new Session();
  return *session;
}

void ClearResults(Session* s) {
  s->stdout_text = std::string();
  s->stderr_text = std::string();
}

const char* const kTableNames[] = {"switches.lmp", "animated.lmp"};

// The bytes of the result `part` of the last run, or null for no part. A
// table is the store's own bytes, not a copy: the page copies it once, out
// of the heap.
const std::string* Part(Session* s, int part) {
  switch (part) {
    case kBrixnelWebStdout:
      return &s->stdout_text;
    case kBrixnelWebStderr:
      return &s->stderr_text;
    case kBrixnelWebSwitches:
    case kBrixnelWebAnimated:
      return s->store.View(kTableNames[part - kBrixnelWebSwitches]);
    default:
      return nullptr;
  }
}

}  // namespace
}  // namespace brixnel

using brixnel::Current;
using brixnel::Session;

extern "C" {

void brixnel_web_reset() {
  delete brixnel::session;
  brixnel::session = nullptr;
}

char* brixnel_web_input(size_t size) {
  try {
    Session& s = Current();
    s.input = std::string();
    s.input.resize(size);
    return s.input.data();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

int brixnel_web_put(const char* name, int definition) {
  try {
    Session& s = Current();
    std::string path(name);
    if (definition != 0) brixnel::SupplyExt(&path, brixnel::kDefaultExtension);
    s.store.Put(path, std::move(s.input));
    s.input = std::string();
    return 0;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int brixnel_web_brixnel(int argc, const char* const* argv) {
  try {
    Session& s = Current();
    ClearResults(&s);
    brixnel::Outcome outcome = brixnel::RunProgram(argc, argv, &s.store);
    s.stdout_text = std::move(outcome.output);
    return outcome.status;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int brixnel_web_brixdump(int argc, const char* const* argv, int crlf) {
  try {
    Session& s = Current();
    ClearResults(&s);
    brixnel::TextSink out(&s.stdout_text);
    brixnel::ErrorLines warnings(&s.stderr_text);
    brixnel::DumpOutcome outcome = brixnel::RunDumpProgram(
        argc, argv, &s.store, &out, crlf != 0 ? "\r\n" : "\n", &warnings);
    s.stderr_text += outcome.error_output;
    return outcome.status;
  } catch (const std::bad_alloc&) {
    return -1;
  }
}

int brixnel_web_has_result(int part) {
  return brixnel::Part(&Current(), part) != nullptr ? 1 : 0;
}

const char* brixnel_web_result_data(int part) {
  const std::string* bytes = brixnel::Part(&Current(), part);
  return bytes == nullptr ? nullptr : bytes->data();
}

size_t brixnel_web_result_size(int part) {
  const std::string* bytes = brixnel::Part(&Current(), part);
  return bytes == nullptr ? 0 : bytes->size();
}

const char* brixnel_web_version() { return brixnel::kBrixnelVersion; }

}  // extern "C"
