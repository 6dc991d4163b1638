#pragma once

#include <nlohmann/json.hpp>

#include "platform/app.hpp"

namespace updates {

// The update status snapshot: "currentVersion", "checking", "readyVersion".
nlohmann::json snapshot(platform::App& app);

// Exit hook: installs a staged update when the engine's end was confirmed.
void on_exit(platform::App& app, bool engine_stopped);

}  // namespace updates
