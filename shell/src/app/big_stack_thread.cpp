/*
 * Runs a callable on a new pthread with an 8 MiB stack and blocks until it finishes. It reports an
 * error only when the thread cannot be created.
 */
#include "app/big_stack_thread.hpp"

#include <pthread.h>

namespace app {

support::Result<void> run_on_big_stack(std::function<void()> work) {
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  int rc = pthread_attr_setstacksize(&attr, 8 * 1024 * 1024);
  pthread_t thread;
  if (rc == 0) {
    // work is passed by address. This relies on pthread_join below keeping this frame alive until
    // the thread ends.
    rc = pthread_create(
        &thread, &attr,
        [](void* arg) -> void* {
          (*static_cast<std::function<void()>*>(arg))();
          return nullptr;
        },
        &work);
  }
  pthread_attr_destroy(&attr);
  if (rc != 0) return support::Error{"unable to create thread with 8MiB stack"};
  pthread_join(thread, nullptr);
  return {};
}

}  // namespace app
