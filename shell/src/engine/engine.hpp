#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/engine_paths.hpp"
#include "process/child_process.hpp"
#include "support/poisonable.hpp"
#include "support/result.hpp"

namespace engine {

inline constexpr const char* kExitedMessage =
    "Local engine exited. See Quendry/engine.log in Application Support.";
inline constexpr const char* kNotReadyMessage =
    "Local engine did not become ready. See Quendry/engine.log.";

// The supervising record of the engine child. Dropping it stops the engine, so the engine never
// outlives its record.
class Engine {
 public:
  // The readiness deadline starts now.
  Engine(const EnginePaths& paths, process::ChildProcess child);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // One look at the starting engine: true once it has published a record with its own process id
  // (kept from then on), false while it still may; an error once it has exited, its exit cannot
  // be queried, or the readiness deadline has passed.
  support::Result<bool> check_ready();

  // True once the engine's end is confirmed; later calls find no child and answer true.
  bool stop();

  // Null until the engine is ready, then never changed.
  const nlohmann::json& connection() const { return connection_; }
  const std::filesystem::path& updater_log() const { return updater_log_; }

 private:
  std::filesystem::path updater_log_;
  std::filesystem::path connection_file_;
  pid_t pid_;
  std::chrono::steady_clock::time_point deadline_;
  // Written by check_ready and read by the commands, both on the event-loop thread.
  nlohmann::json connection_;
  support::Poisonable<std::optional<process::ChildProcess>> child_;
};

}  // namespace engine
