#include "platform/write_behind.h"

#include <new>
#include <system_error>

namespace brixnel {

WriteBehind::WriteBehind(ByteSink* sink) : sink_(sink) {}

WriteBehind::~WriteBehind() {
  if (in_flight_) (void)Wait();
  if (!thread_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  handed_.notify_one();
  thread_.join();
}

void WriteBehind::Start(const char* data, size_t size) {
  in_flight_ = true;
  if (!tried_thread_) {
    tried_thread_ = true;
    // Without a thread (none left to the process, or no memory for one)
    // the blocks are written here, as they would be without this class.
    try {
      thread_ = std::thread(&WriteBehind::Run, this);
    } catch (const std::system_error&) {
    } catch (const std::bad_alloc&) {
    }
  }
  if (!thread_.joinable()) {
    taken_ = sink_->Write(data, size);
    return;
  }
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
  if (!thread_.joinable()) return taken_;
  std::unique_lock<std::mutex> lock(mutex_);
  done_.wait(lock, [this] { return written_; });
  written_ = false;
  return taken_;
}

void WriteBehind::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    handed_.wait(lock, [this] { return queued_ || stop_; });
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
