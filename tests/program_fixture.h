#ifndef BRIXNEL_TESTS_PROGRAM_FIXTURE_H_
#define BRIXNEL_TESTS_PROGRAM_FIXTURE_H_

// Runs the built programs end to end, each test in a scratch directory.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#ifdef _WIN32
#include <process.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace brixnel {

namespace fs = std::filesystem;

struct RunResult {
  int status;
  std::string out;
  std::string err;
};

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Returns `text` as the program prints it on the console: with CR LF line
// ends on Windows, where standard output is a text stream.
inline std::string Console(std::string text) {
#ifdef _WIN32
  for (size_t i = 0; (i = text.find('\n', i)) != std::string::npos; i += 2) {
    text.insert(i, 1, '\r');
  }
#endif
  return text;
}

// Returns the id of this process.
inline long ProcessId() {
#ifdef _WIN32
  return static_cast<long>(_getpid());
#else
  return static_cast<long>(getpid());
#endif
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A fresh directory for one test, in which the program is run.
class ProgramFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // Named by the process too, so that suites run at once never share one.
    root_ = fs::temp_directory_path() /
            (std::string("brixnel_") + std::to_string(ProcessId()) + "_" +
             info->test_suite_name() + "_" + info->name());
    fs::remove_all(root_);
    fs::create_directories(dir());
  }
  void TearDown() override {
    std::error_code ec;
    if (!HasFailure()) fs::remove_all(root_, ec);
  }

  fs::path dir() const { return root_ / "work"; }

  // Runs brixnel in dir() with the command-line text `args`, after the
  // shell command `before` (if any) has run there.
  RunResult RunProgram(const std::string& args,
                       const std::string& before = "") {
    return Run(BRIXNEL_EXE, args, before);
  }

  // Runs the program `exe` in dir() likewise.
  RunResult Run(const std::string& exe, const std::string& args,
                const std::string& before = "") {
    fs::path out = root_ / "stdout", err = root_ / "stderr";
    std::string command = "cd \"" + dir().string() + "\" && " +
                          (before.empty() ? "" : before + " && ") + "\"" + exe +
                          "\" " + args + " >\"" + out.string() + "\" 2>\"" +
                          err.string() + "\"";
#ifdef _WIN32
    command = "cd /d" + command.substr(2);
    command = "\"" + command + "\"";  // cmd strips one pair of quotes
    int status = std::system(command.c_str());
#else
    int raw = std::system(command.c_str());
    int status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    return {status, ReadFile(out), ReadFile(err)};
  }

  std::string Table(const char* name) { return ReadFile(dir() / name); }
  bool Exists(const char* name) { return fs::exists(dir() / name); }
  // Removes both tables from dir(), whatever they are (files, links, folders).
  void RemoveTables() {
    fs::remove_all(dir() / "switches.lmp");
    fs::remove_all(dir() / "animated.lmp");
  }

  fs::path root_;
};

}  // namespace brixnel

#endif  // BRIXNEL_TESTS_PROGRAM_FIXTURE_H_
