/*
 * Hands one block at a time to a second thread through a single slot guarded by mutex_. Start()
 * fills the slot and sets queued_; Run() clears that, writes the block and sets written_; Wait()
 * clears that in turn and takes the count. Start() and Wait() must therefore alternate.
 */
#include "platform/write_behind.h"

#include <new>

#include "platform/start_thread.h"

namespace brixnel {

std::unique_ptr<WriteBehind> WriteBehind::Create(ByteSink* sink) {
  std::unique_ptr<WriteBehind> writer(new (std::nothrow) WriteBehind(sink));
  if (writer == nullptr) return nullptr;
  WriteBehind* self = writer.get();
  if (!StartThread(&writer->thread_, [self] { self->Run(); })) return nullptr;
  return writer;
}

BlocksBehind BlocksBehind::Create(ByteSink* sink, size_t block_size) {
  BlocksBehind made;
  made.filling.reset(new (std::nothrow) char[block_size]);
  made.spare.reset(new (std::nothrow) char[block_size]);
  if (made.filling != nullptr && made.spare != nullptr) {
    made.writer = WriteBehind::Create(sink);
  }
  // Also true when a block could not be allocated, as no writer was made then; returning an empty
  // value frees the other block.
  if (made.writer == nullptr) return BlocksBehind();
  return made;
}

WriteBehind::~WriteBehind() {
  // A writer whose thread could not be started goes without one from Create().
  if (!thread_.joinable()) return;
  if (in_flight_) (void)Wait();
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  handed_.notify_one();
  thread_.join();
}

void WriteBehind::Start(const char* data, size_t size) {
  in_flight_ = true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    data_ = data;
    size_ = size;
    queued_ = true;
  }
  handed_.notify_one();
}

size_t WriteBehind::Wait() {
  in_flight_ = false;
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return written_; });
  // Left set, this would let the next Wait() return at once with the old count.
  written_ = false;
  return taken_;
}

void WriteBehind::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    handed_.wait(lock, [this] { return queued_ || stop_; });
    // A queued block goes first: it is written even if stop_ is already set.
    if (!queued_) return;
    queued_ = false;
    const char* data = data_;
    const size_t size = size_;
    lock.unlock();
    const size_t taken = sink_->Write(data, size);
    lock.lock();
    taken_ = taken;
    written_ = true;
    done_.notify_one();
  }
}

}  // namespace brixnel
