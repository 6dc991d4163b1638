#pragma once

#include <chrono>
#include <optional>

namespace updates {

using Clock = std::chrono::steady_clock;

inline constexpr std::chrono::seconds kCheckSpacing{60};

// Whether a check may begin now: none is running, nothing is pending or installing, and 60 whole
// seconds have passed since the last admitted check began.
inline bool admissible(bool checking, bool pending, bool installing,
                       std::optional<Clock::time_point> last_check, Clock::time_point now) {
  if (installing || checking || pending) return false;
  return !last_check ||
         std::chrono::duration_cast<std::chrono::seconds>(now - *last_check) >= kCheckSpacing;
}

}  // namespace updates
