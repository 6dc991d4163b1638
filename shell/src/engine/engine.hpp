#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "process/child_process.hpp"
#include "support/poisonable.hpp"

namespace engine {

// The supervising record of the engine child. Dropping it stops the engine, so the engine never
// outlives its record.
class Engine {
 public:
  Engine(std::filesystem::path updater_log, process::ChildProcess child);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // True once the engine's end is confirmed; later calls find no child and answer true.
  bool stop();

  const nlohmann::json& connection() const { return connection_; }
  const std::filesystem::path& updater_log() const { return updater_log_; }

 private:
  friend class Launch;
  std::filesystem::path updater_log_;
  nlohmann::json connection_;  // written once before registration, read-only afterwards
  support::Poisonable<std::optional<process::ChildProcess>> child_;
};

}  // namespace engine
