#pragma once

#include <chrono>
#include <string>

#include "process/child_process.hpp"
#include "support/result.hpp"
#include "support/stop_signal.hpp"

namespace update_bundle {

inline constexpr const char* kDeadlineMessage = "Update operation exceeded its deadline";

// An error of the kind other with one of this module's messages.
support::Error failure(std::string message);

// Runs a child with its standard streams on the null device and waits for it by polling: an
// unsuccessful exit fails with "{program} exited with {status}"; a child still running at the
// deadline, or when stop is raised, is killed and reaped first.
support::Result<void> bounded(process::Spawn command, std::chrono::milliseconds deadline,
                              support::StopSignal* stop = nullptr);

}  // namespace update_bundle
