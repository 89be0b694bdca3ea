#include "platform/read_ahead.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

#include "common/invariant.h"
#include "platform/start_thread.h"

namespace brixnel {

std::unique_ptr<ByteSource> ReadAhead::Wrap(
    std::unique_ptr<ByteSource> source) {
  std::unique_ptr<ReadAhead> ahead(new (std::nothrow)
                                       ReadAhead(std::move(source)));
  // A failed allocation constructs nothing: `source` is still whole.
  if (ahead == nullptr) return source;
  for (Block& block : ahead->blocks_) {
    block.bytes.reset(new (std::nothrow) char[kBlockSize]);
    if (block.bytes == nullptr) return std::move(ahead->source_);
  }
  ReadAhead* self = ahead.get();
  if (!StartThread(&ahead->thread_, [self] { self->Run(); })) {
    return std::move(ahead->source_);
  }
  return ahead;
}

ReadAhead::ReadAhead(std::unique_ptr<ByteSource> source)
    : source_(std::move(source)), expected_size_(source_->expected_size()) {}

ReadAhead::~ReadAhead() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  freed_.notify_one();
  thread_.join();
}

void ReadAhead::Run() {
  for (;;) {
    size_t index;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      freed_.wait(lock, [this] { return ready_ < kBlocks || stop_; });
      if (stop_) return;
      index = filling_;
    }
    // The block is the thread's alone until it is counted as read.
    Block& block = blocks_[index];
    const FileResult<size_t> read =
        source_->Read(block.bytes.get(), kBlockSize);
    BRIXNEL_ASSERT(!read.ok() || read.value() <= kBlockSize);
    block.size = read.ok() ? read.value() : 0;
    block.problem = read.problem();
    {
      std::lock_guard<std::mutex> lock(mutex_);
      filling_ = (index + 1) % kBlocks;
      ++ready_;
    }
    read_.notify_one();
    // Nothing is read after the end or a failure: the reader stops there.
    if (!read.ok() || read.value() == 0) return;
  }
}

FileResult<size_t> ReadAhead::Ended() const {
  if (problem_ != FileProblem::kNone) return problem_;
  return size_t{0};
}

FileResult<size_t> ReadAhead::Read(char* buffer, size_t capacity) {
  if (ended_) return Ended();
  if (capacity == 0) return size_t{0};
  size_t got = 0;
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    if (ready_ == 0) {
      // What was copied is delivered now rather than after a wait.
      if (got > 0) return got;
      read_.wait(lock, [this] { return ready_ > 0; });
    }
    const Block& block = blocks_[taking_];
    if (block.problem != FileProblem::kNone || block.size == 0) {
      // The end or the failure comes after the bytes before it.
      if (got > 0) return got;
      ended_ = true;
      problem_ = block.problem;
      return Ended();
    }
    // Blocks from taking_ on are read and left alone by the thread.
    lock.unlock();
    const size_t n = std::min(capacity - got, block.size - taken_);
    std::memcpy(buffer + got, block.bytes.get() + taken_, n);
    got += n;
    taken_ += n;
    lock.lock();
    if (taken_ == block.size) {
      taken_ = 0;
      taking_ = (taking_ + 1) % kBlocks;
      --ready_;
      freed_.notify_one();
    }
    if (got == capacity) return got;
  }
}

}  // namespace brixnel
