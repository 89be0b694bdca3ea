#ifndef BRIXNEL_PLATFORM_WRITE_BEHIND_H_
#define BRIXNEL_PLATFORM_WRITE_BEHIND_H_

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

#include "files/file_system.h"

namespace brixnel {

// Writes blocks to a sink on a thread of its own, one block at a time, so
// that the caller fills its next block while the last one is written. On a
// file system in memory a write costs the kernel as much as making the
// bytes costs the caller, so overlapping the two nearly halves a large run.
// The sink sees the same writes, in the same order, as if they were made
// in the caller.
class WriteBehind {
 public:
  // Returns a writer to `sink` (not owned; it must outlive the writer) with
  // its thread started, or null if no thread, or no memory for one, can be
  // had: the caller then writes in place.
  static std::unique_ptr<WriteBehind> Create(ByteSink* sink);
  // Waits for the block in flight, if any, and ends the thread.
  ~WriteBehind();
  WriteBehind(const WriteBehind&) = delete;
  WriteBehind& operator=(const WriteBehind&) = delete;

  // Starts writing the `size` bytes at `data`, which must stay as they are
  // until Wait() returns. Only while no block is in flight.
  void Start(const char* data, size_t size);
  // Waits until the block of the last Start() is written and returns how
  // many of its bytes the sink took. Only while a block is in flight.
  size_t Wait();
  // Returns true from Start() until Wait().
  bool in_flight() const { return in_flight_; }

 private:
  explicit WriteBehind(ByteSink* sink) : sink_(sink) {}
  // The thread's loop: writes each block handed to it until told to stop.
  void Run();

  ByteSink* sink_;
  bool in_flight_ = false;
  // Shared with the thread, under mutex_.
  std::mutex mutex_;
  std::condition_variable handed_;  // a block, or the stop, for the thread
  std::condition_variable done_;    // the block is written
  const char* data_ = nullptr;
  size_t size_ = 0;
  size_t taken_ = 0;
  bool queued_ = false;   // a block waits for the thread
  bool written_ = false;  // the thread wrote it; taken_ is its count
  bool stop_ = false;
  std::thread thread_;  // last, so that it starts after the state it shares
};

// What a writer needs to fill one block while the other is written behind:
// two blocks of the same size and a WriteBehind to its sink.
struct BlocksBehind {
  std::unique_ptr<char[]> filling;  // the block to fill first
  std::unique_ptr<char[]> spare;    // the other block
  std::unique_ptr<WriteBehind> writer;

  // Returns two blocks of `block_size` bytes and a writer to `sink` (see
  // WriteBehind::Create()); all null if the memory or the thread cannot be
  // had, and the caller goes on writing in place.
  static BlocksBehind Create(ByteSink* sink, size_t block_size);
};

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_WRITE_BEHIND_H_
