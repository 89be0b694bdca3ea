#ifndef BRIXNEL_PLATFORM_BACKGROUND_TASK_H_
#define BRIXNEL_PLATFORM_BACKGROUND_TASK_H_

#include <functional>
#include <memory>
#include <thread>

namespace brixnel {

// One task run on a thread of its own while its starter goes on, for work
// the platform takes a while over, such as emptying a large file.
class BackgroundTask {
 public:
  // Starts `task` on a thread of its own; returns null, without running it,
  // if no thread, or no memory for one, can be had.
  static std::unique_ptr<BackgroundTask> Start(std::function<bool()> task);
  // Waits for the task, if Wait() has not.
  ~BackgroundTask();
  BackgroundTask(const BackgroundTask&) = delete;
  BackgroundTask& operator=(const BackgroundTask&) = delete;

  // Waits until the task has run and returns what it returned; called again,
  // returns that at once.
  bool Wait();

 private:
  BackgroundTask() = default;

  bool result_ = false;  // the task's, once the thread is joined
  std::thread thread_;
};

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_BACKGROUND_TASK_H_
