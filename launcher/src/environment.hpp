#pragma once

#include <string>
#include <vector>

namespace launcher {

// The preview app's environment, taken from ours ("NAME=value" entries): the desktop
// session's variables that a GUI app needs to start, and those of the seven engine
// variables that are set. Nothing else passes, so the app sees no loader or start-up
// notification variables of the engine's own environment.
std::vector<std::string> app_environment(char** envp);

}  // namespace launcher
