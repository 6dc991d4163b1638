#pragma once

#include "platform/app.hpp"

namespace platform {

// Implemented once per desktop backend (linux/ for GTK + WebKitGTK).
support::Result<std::unique_ptr<Application>> make_application(
    Context context, std::vector<std::unique_ptr<Plugin>> plugins, SetupHook setup,
    CommandHandler commands);

}  // namespace platform
