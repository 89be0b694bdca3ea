#include "platform/background_task.h"

#include <new>
#include <system_error>
#include <utility>

namespace brixnel {

std::unique_ptr<BackgroundTask> BackgroundTask::Start(
    std::function<bool()> task) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // A browser build without threads has no thread to start.
  (void)task;
  return nullptr;
#else
  std::unique_ptr<BackgroundTask> started(new (std::nothrow) BackgroundTask);
  if (started == nullptr) return nullptr;
  try {
    BackgroundTask* self = started.get();
    started->thread_ =
        std::thread([self, run = std::move(task)] { self->result_ = run(); });
  } catch (const std::system_error&) {
    return nullptr;  // no thread left to the process
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  return started;
#endif
}

BackgroundTask::~BackgroundTask() { (void)Wait(); }

bool BackgroundTask::Wait() {
  // The thread writes result_ before it ends; joining it orders that write
  // before the read below.
  if (thread_.joinable()) thread_.join();
  return result_;
}

}  // namespace brixnel
