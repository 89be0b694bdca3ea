#ifndef BRIXNEL_PLATFORM_START_THREAD_H_
#define BRIXNEL_PLATFORM_START_THREAD_H_

#include <new>
#include <system_error>
#include <thread>
#include <utility>

namespace brixnel {

// Starts `body` on a thread of its own, stored in *thread; returns false,
// leaving *thread as it was, if no thread, or no memory for one, can be
// had, so that the caller goes on without one. A browser build without
// threads never has one: asking there throws where exceptions may not be
// caught, so it is not asked.
template <typename Body>
bool StartThread(std::thread* thread, Body&& body) {
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  (void)thread;
  (void)body;
  return false;
#else
  try {
    *thread = std::thread(std::forward<Body>(body));
  } catch (const std::system_error&) {
    return false;  // no thread left to the process
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
#endif
}

}  // namespace brixnel

#endif  // BRIXNEL_PLATFORM_START_THREAD_H_
