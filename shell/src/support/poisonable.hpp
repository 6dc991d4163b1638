#pragma once

#include <mutex>
#include <optional>
#include <type_traits>

namespace support {

// A mutex-guarded value that remembers when a holder failed (threw) while holding it, so later
// users can refuse to trust a value that may be half-updated.
template <class T>
class Poisonable {
 public:
  explicit Poisonable(T value) : value_(std::move(value)) {}

  // Runs f on the value under the lock; empty when the lock is poisoned.
  template <class F>
  auto with(F&& f) -> std::optional<std::invoke_result_t<F, T&>> {
    std::lock_guard lock(mutex_);
    if (poisoned_) return std::nullopt;
    try {
      return f(value_);
    } catch (...) {
      poisoned_ = true;
      throw;
    }
  }

 private:
  std::mutex mutex_;
  bool poisoned_ = false;
  T value_;
};

}  // namespace support
