#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace support {

inline constexpr const char* kStoppedMessage = "Update stopped because the application is exiting";

// Raised once when the application begins to exit; long waits, transfers and child processes
// look at it so that nothing of the updater holds the exit or outlives it.
class StopSignal {
 public:
  void raise() {
    {
      std::lock_guard lock(mutex_);
      raised_ = true;
    }
    changed_.notify_all();
  }
  bool raised() const {
    std::lock_guard lock(mutex_);
    return raised_;
  }
  // Sleeps for the duration unless the signal comes first; true when it came.
  template <class Rep, class Period>
  bool wait_for(std::chrono::duration<Rep, Period> duration) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, duration, [this] { return raised_; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool raised_ = false;
};

}  // namespace support
