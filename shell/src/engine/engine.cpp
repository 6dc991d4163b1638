#include "engine/engine.hpp"

#include <signal.h>

#include <chrono>
#include <thread>

#include "engine/timing.hpp"

namespace engine {

Engine::Engine(std::filesystem::path updater_log, process::ChildProcess child)
    : updater_log_(std::move(updater_log)), child_(std::optional(std::move(child))) {}

Engine::~Engine() { stop(); }

bool Engine::stop() {
  auto confirmed = child_.with([](std::optional<process::ChildProcess>& slot) {
    if (!slot) return true;
    process::ChildProcess child = std::move(*slot);
    slot.reset();

    child.signal(SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + kStopDeadline;
    for (;;) {
      if (std::chrono::steady_clock::now() >= deadline) {
        child.signal(SIGKILL);
        return child.wait().ok();
      }
      auto exited = child.try_wait();
      if (exited.ok() && exited.value()) return true;
      std::this_thread::sleep_for(kPollInterval);
    }
  });
  return confirmed.value_or(false);
}

}  // namespace engine
