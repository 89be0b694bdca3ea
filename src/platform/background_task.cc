#include "platform/background_task.h"

#include <new>
#include <utility>

#include "platform/start_thread.h"

namespace brixnel {

std::unique_ptr<BackgroundTask> BackgroundTask::Start(
    std::function<bool()> task) {
  std::unique_ptr<BackgroundTask> started(new (std::nothrow) BackgroundTask);
  if (started == nullptr) return nullptr;
  BackgroundTask* self = started.get();
  if (!StartThread(&started->thread_,
                   [self, run = std::move(task)] { self->result_ = run(); })) {
    return nullptr;
  }
  return started;
}

BackgroundTask::~BackgroundTask() { (void)Wait(); }

bool BackgroundTask::Wait() {
  // The thread writes result_ before it ends; joining it orders that write
  // before the read below.
  if (thread_.joinable()) thread_.join();
  return result_;
}

}  // namespace brixnel
