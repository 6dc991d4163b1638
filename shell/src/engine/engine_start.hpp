#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/engine.hpp"
#include "engine/engine_paths.hpp"
#include "support/result.hpp"

namespace engine {

struct StartInputs {
  PathInputs paths;
  std::map<std::string, std::string> environment;  // the shell's own environment
};

// Node's extra CA bundle, and the name the engine takes it under (see engine_environment).
inline constexpr const char* kNodeCaBundle = "NODE_EXTRA_CA_CERTS";
inline constexpr const char* kEngineCaBundle = "ORVEL_EXTRA_CA_CERTS";

// Variables that WebKitWebDriver sets for the shell it automates. They would open the remote
// inspector of whatever web content the engine or its children start, so they stay with the shell.
inline constexpr const char* kDriverVariables[] = {"WEBKIT_INSPECTOR_SERVER",
                                                   "GTK_OVERLAY_SCROLLING"};

// Prepares the data directory and the engine log and starts the engine child; the caller then
// follows its readiness with Engine::check_ready.
support::Result<std::unique_ptr<Engine>> launch_engine(const StartInputs& in);

}  // namespace engine
