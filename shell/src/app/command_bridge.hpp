#pragma once

#include "platform/app.hpp"

namespace app {

// The shell's own commands, matched by exact, case-sensitive name: `connection`,
// `update_status`, `check_for_updates`, `restart_to_update`. False for any other name.
bool handle_command(platform::App& app, platform::Invocation& invocation);

}  // namespace app
