#include "platform/console_writer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace brixnel {
namespace {

using namespace std::string_literals;

// A pipe whose reading end a thread drains into `got` until the writing end
// is closed, waiting `pause` before each read of at most `chunk` bytes: a
// reader as slow as the test wants. On Linux `packets` makes each write(2)
// of up to 4096 bytes arrive as one read, so that the reads count the
// writes.
class DrainedPipe {
 public:
  explicit DrainedPipe(std::chrono::milliseconds pause = {},
                       size_t chunk = 1 << 16, bool packets = false) {
#ifdef _WIN32
    (void)packets;
    EXPECT_EQ(0, _pipe(fds_, 1 << 16, _O_BINARY));
#elif defined(__linux__)
    EXPECT_EQ(0, ::pipe2(fds_, packets ? O_DIRECT : 0));
#else
    EXPECT_FALSE(packets);
    EXPECT_EQ(0, ::pipe(fds_));
#endif
    reader_ = std::thread([this, pause, chunk] {
      std::vector<char> buffer(chunk);
      for (;;) {
        std::this_thread::sleep_for(pause);
#ifdef _WIN32
        int n = _read(fds_[0], buffer.data(), static_cast<unsigned>(chunk));
#else
        ssize_t n = ::read(fds_[0], buffer.data(), chunk);
#endif
        if (n <= 0) break;
        reads.emplace_back(buffer.data(), static_cast<size_t>(n));
        got.append(buffer.data(), static_cast<size_t>(n));
      }
    });
  }
  ~DrainedPipe() { Finish(); }

  // The writing end as the console writer takes it.
  ConsoleHandle handle() const {
#ifdef _WIN32
    return reinterpret_cast<ConsoleHandle>(_get_osfhandle(fds_[1]));
#else
    return fds_[1];
#endif
  }
  int write_fd() const { return fds_[1]; }
  std::thread& reader() { return reader_; }

  // Closes the writing end and waits until the reader has everything.
  void Finish() {
    if (!reader_.joinable()) return;
#ifdef _WIN32
    _close(fds_[1]);
    reader_.join();
    _close(fds_[0]);
#else
    ::close(fds_[1]);
    reader_.join();
    ::close(fds_[0]);
#endif
  }

  std::string got;                 // every byte read, in order
  std::vector<std::string> reads;  // each read on its own

 private:
  int fds_[2] = {-1, -1};
  std::thread reader_;
};

TEST(WriteAllWaitingTest, WritesEachLineFeedAsTheLineEnd) {
  // Past the 4096-byte block the line ends are made in, and at its edge.
  const std::string many(5000, '\n');
  std::string many_crlf;
  for (int i = 0; i < 5000; ++i) many_crlf += "\r\n";
  const std::string edge = std::string(4095, 'x') + "\n\n";
  struct Case {
    std::string bytes;
    const char* line_end;
    std::string written;
  } cases[] = {
      {"a\nb\r\n\rc\0\n"s, "\n", "a\nb\r\n\rc\0\n"s},
      {"a\nb\r\n\rc\0\n"s, "\r\n", "a\r\nb\r\r\n\rc\0\r\n"s},
      {"", "\r\n", ""},
      {"no line end", "\r\n", "no line end"},
      {many, "\r\n", many_crlf},
      {edge, "\r\n", std::string(4095, 'x') + "\r\n\r\n"},
  };
  for (const Case& c : cases) {
    DrainedPipe pipe;
    EXPECT_TRUE(WriteAllWaiting(pipe.handle(), c.bytes, c.line_end));
    pipe.Finish();
    EXPECT_EQ(c.written, pipe.got) << c.bytes.size() << " bytes";
  }
}

TEST(ConsoleWriterTest, GathersUntilFlushedAndWritesOutOnDestruction) {
  DrainedPipe pipe;
  {
    char block[64];
    ConsoleWriter writer(pipe.handle(), kConsoleLineEnd, block, sizeof block);
    EXPECT_EQ(6u, writer.Write("one\ntw", 6));
    EXPECT_EQ(3u, writer.Write("o\n!", 3));
    EXPECT_EQ(0u, writer.Write("", 0));
  }
  pipe.Finish();
  EXPECT_EQ(
      std::string("one") + kConsoleLineEnd + "two" + kConsoleLineEnd + "!",
      pipe.got);
}

TEST(ConsoleWriterTest, FlushConsoleWritersWritesOutEveryLiveWriter) {
  DrainedPipe first, second;
  char block_a[32], block_b[32];
  ConsoleWriter a(first.handle(), "\n", block_a, sizeof block_a);
  ConsoleWriter b(second.handle(), "\n", block_b, sizeof block_b);
  a.Write("held by a", 9);
  b.Write("held by b", 9);
  FlushConsoleWriters();
  // Written out already, before the writers end: a program that ends at
  // once after this loses nothing.
  first.Finish();
  second.Finish();
  EXPECT_EQ("held by a", first.got);
  EXPECT_EQ("held by b", second.got);
}

#ifndef _WIN32

// Bytes that show where a lost, repeated or reordered piece would be.
std::string Pattern(size_t size) {
  std::string text(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    text[i] = static_cast<char>("0123456789abcdef"[(i * 7 + i / 4096) % 16]);
  }
  return text;
}

TEST(WriteAllWaitingTest, WaitsOutANonBlockingPipeWhoseReaderIsSlow) {
  // A reader that takes 1 KiB every millisecond, and only after a pause, so
  // that the pipe is full at once and the writer meets EAGAIN and partial
  // writes again and again.
  DrainedPipe pipe(std::chrono::milliseconds(1), 1024);
  int flags = ::fcntl(pipe.write_fd(), F_GETFL);
  ASSERT_EQ(0, ::fcntl(pipe.write_fd(), F_SETFL, flags | O_NONBLOCK));
#ifdef __linux__
  ::fcntl(pipe.write_fd(), F_SETPIPE_SZ, 4096);  // the smallest pipe
#endif
  const std::string text = Pattern(1 << 20);
  EXPECT_TRUE(WriteAllWaiting(pipe.handle(), text, "\n"));
  pipe.Finish();
  EXPECT_EQ(text.size(), pipe.got.size());
  EXPECT_TRUE(text == pipe.got);
  EXPECT_GT(pipe.reads.size(), 256u);  // the reader was slow indeed
}

std::atomic<int> signals_caught{0};
void CountSignal(int) { ++signals_caught; }

TEST(WriteAllWaitingTest, GoesOnWhenSignalsInterruptTheWrites) {
  // A handler without SA_RESTART: a write blocked on a full pipe returns
  // early (EINTR, or the part written) at every signal.
  struct sigaction action = {}, old = {};
  action.sa_handler = CountSignal;
  sigemptyset(&action.sa_mask);
  ASSERT_EQ(0, ::sigaction(SIGUSR1, &action, &old));
  signals_caught = 0;
  DrainedPipe pipe(std::chrono::milliseconds(1), 4096);
  const std::string text = Pattern(1 << 20);
  std::atomic<bool> done{false};
  bool written = false;
  std::thread writer([&] {
    written = WriteAllWaiting(pipe.handle(), text, "\n");
    done = true;
  });
  while (!done) {
    ::pthread_kill(writer.native_handle(), SIGUSR1);
    std::this_thread::sleep_for(std::chrono::microseconds(300));
  }
  writer.join();
  ::sigaction(SIGUSR1, &old, nullptr);
  pipe.Finish();
  EXPECT_TRUE(written);
  EXPECT_TRUE(text == pipe.got);
  EXPECT_GT(signals_caught.load(), 10);
}

TEST(ConsoleWriterTest, AFailedWriteIsReportedAndDropsWhatFollows) {
  int fds[2];
  ASSERT_EQ(0, ::pipe(fds));
  ::close(fds[0]);  // a closed pipe: EPIPE, with SIGPIPE ignored
  struct sigaction ignore = {}, old = {};
  ignore.sa_handler = SIG_IGN;
  ASSERT_EQ(0, ::sigaction(SIGPIPE, &ignore, &old));
  EXPECT_FALSE(WriteAllWaiting(fds[1], "lost\n", kConsoleLineEnd));
  char block[8];
  ConsoleWriter writer(fds[1], "\n", block, sizeof block);
  EXPECT_EQ(4u, writer.Write("held", 4));  // gathered: no failure yet
  EXPECT_FALSE(writer.Close());
  EXPECT_EQ(0u, writer.Write("more", 4));
  EXPECT_EQ(0u, writer.Write("far more than the block", 23));
  EXPECT_EQ(FileProblem::kIo, writer.Flush());
  ::sigaction(SIGPIPE, &old, nullptr);
  ::close(fds[1]);
}

#endif  // !_WIN32

#ifdef __linux__

TEST(ConsoleWriterTest, WritesBlocksAndLargeWritesWholeNotPiecesOfThem) {
  // A packet pipe: each read is one write of the writer.
  DrainedPipe pipe({}, 1 << 16, /*packets=*/true);
  {
    char block[8];
    ConsoleWriter writer(pipe.handle(), "\n", block, sizeof block);
    writer.Write("abc", 3);
    writer.Write("def", 3);
    writer.Write("gh", 2);           // fills the block exactly
    writer.Write("i", 1);            // the full block goes out first
    writer.Write("0123456789", 10);  // larger than the block: straight out
    writer.Write("j", 1);
    EXPECT_TRUE(writer.Close());
    EXPECT_TRUE(writer.Close());  // nothing left: no empty write
  }
  pipe.Finish();
  EXPECT_EQ((std::vector<std::string>{"abcdefgh", "i", "0123456789", "j"}),
            pipe.reads);
}

#endif  // __linux__

}  // namespace
}  // namespace brixnel
