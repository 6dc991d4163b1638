#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/engine_paths.hpp"
#include "support/result.hpp"

namespace engine {

inline constexpr const char* kExitedMessage =
    "Local engine exited. See Quendry/engine.log in Application Support.";
inline constexpr const char* kNotReadyMessage =
    "Local engine did not become ready. See Quendry/engine.log.";

struct StartInputs {
  PathInputs paths;
  std::map<std::string, std::string> environment;  // the shell's own environment
};

// Launches the engine and blocks until it publishes a connection record carrying its own process
// id, or fails; on failure a started child has been stopped.
support::Result<std::unique_ptr<Engine>> start_engine(const StartInputs& in);

}  // namespace engine
