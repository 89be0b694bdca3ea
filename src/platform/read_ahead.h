#ifndef BRIXNEL_PLATFORM_READ_AHEAD_H_
#define BRIXNEL_PLATFORM_READ_AHEAD_H_

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "files/byte_stream.h"

namespace brixnel {

// Reads a source ahead of its reader, on a thread of its own, so that the
// reader's work on one block overlaps the read of the next: on a file in
// the page cache a read costs the kernel about as long as scanning the
// bytes costs the reader. The reader sees the bytes of the source in the
// same order, and a failed read where the source failed, after every byte
// read before it; the source is read at most a few blocks ahead of what the
// reader has taken.
class ReadAhead : public ByteSource {
 public:
  // Bytes asked of the source per read, and blocks read ahead.
  static constexpr size_t kBlockSize = 128 * 1024;
  static constexpr size_t kBlocks = 3;

  // Returns a source that reads `source` ahead, or `source` itself if no
  // thread, or no memory for the blocks, can be had.
  static std::unique_ptr<ByteSource> Wrap(std::unique_ptr<ByteSource> source);
  // Ends the thread, after the read it is in, and releases the source.
  ~ReadAhead() override;
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  FileResult<size_t> Read(char* buffer, size_t capacity) override;
  uint64_t expected_size() const override { return expected_size_; }

 private:
  // One read of the source: its bytes, or how it ended.
  struct Block {
    std::unique_ptr<char[]> bytes;
    size_t size = 0;
    FileProblem problem = FileProblem::kNone;  // the read failed: why
  };

  explicit ReadAhead(std::unique_ptr<ByteSource> source);
  // What every Read() after the source's end or failure returns.
  FileResult<size_t> Ended() const;
  // The thread's loop: reads into each free block, in turn, until the source
  // ends or fails or the reader goes.
  void Run();

  std::unique_ptr<ByteSource> source_;
  const uint64_t expected_size_;
  Block blocks_[kBlocks];
  // The reader's side: the block it takes bytes from, and how many it took.
  size_t taking_ = 0;
  size_t taken_ = 0;
  // The reader has met the source's end (kNone) or failure: what every
  // later Read() returns.
  bool ended_ = false;
  FileProblem problem_ = FileProblem::kNone;
  // Shared with the thread, under mutex_: blocks_[filling_] is the next the
  // thread reads into, and `ready_` blocks from taking_ on are read.
  std::mutex mutex_;
  std::condition_variable freed_;  // a block is free, or the reader goes
  std::condition_variable read_;   // a block is read
  size_t filling_ = 0;
  size_t ready_ = 0;
  bool stop_ = false;
  std::thread thread_;  // last, so that it starts after the state it shares
};

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_READ_AHEAD_H_
