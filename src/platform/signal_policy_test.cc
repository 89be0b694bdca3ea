// The file named for removal goes with an ending signal, and the program
// still ends by that signal; a signal the program ignores changes nothing.
#include "platform/signal_policy.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "program_fixture.h"

namespace brixnel {
namespace {

using SignalPolicyTest = ProgramFixture;

TEST_F(SignalPolicyTest, AnEndingSignalRemovesTheNamedFile) {
  const struct {
    int sig;
    bool ignored;  // before the file was named, as nohup does for SIGHUP
    bool forgotten;
  } cases[] = {
      {SIGTERM, false, false}, {SIGINT, false, false}, {SIGHUP, false, false},
      {SIGHUP, true, false},   {SIGTERM, false, true},
  };
  for (const auto& c : cases) {
    const fs::path doomed = dir() / "doomed.tmp";
    std::ofstream(doomed) << "part";
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      if (c.ignored) ::signal(c.sig, SIG_IGN);
      if (!RemoveOnEndingSignal(doomed.string())) ::_exit(3);
      if (c.forgotten) ForgetOnEndingSignal();
      ::raise(c.sig);
      ::_exit(0);
    }
    int status = 0;
    ASSERT_EQ(child, ::waitpid(child, &status, 0));
    if (c.ignored) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.sig;
      EXPECT_TRUE(fs::exists(doomed)) << c.sig;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.sig) << c.sig;
      EXPECT_EQ(c.forgotten, fs::exists(doomed)) << c.sig;
    }
    fs::remove(doomed);
  }
}

TEST_F(SignalPolicyTest, HeldSignalsArriveAfterTheStep) {
  // A signal raised while held ends the program only once the hold ends,
  // so the step in between completes.
  const fs::path done = dir() / "done";
  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    {
      EndingSignalsHeld held;
      ::raise(SIGTERM);
      std::ofstream(done) << "step";
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(child, ::waitpid(child, &status, 0));
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
  EXPECT_TRUE(fs::exists(done));
}

}  // namespace
}  // namespace brixnel
#endif
