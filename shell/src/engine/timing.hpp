/*
 * Polling interval and the engine's readiness and stop deadlines, as chrono durations.
 */
#pragma once

#include <chrono>

namespace engine {

using namespace std::chrono_literals;

inline constexpr auto kPollInterval = 50ms;
inline constexpr auto kReadyDeadline = 15s;
inline constexpr auto kStopDeadline = 30s;

}  // namespace engine
