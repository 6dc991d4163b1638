/*
 * Handles the two process commands by resolving the reply before restarting or exiting, and
 * declines every other command.
 */
#include "platform/process_plugin.hpp"

namespace platform {

bool ProcessPlugin::handle(App& app, Invocation& invocation) {
  if (invocation.command == "process.restart") {
    invocation.reply->resolve(nullptr);
    app.request_restart();
    return true;
  }
  if (invocation.command == "process.exit") {
    invocation.reply->resolve(nullptr);
    app.exit();
    return true;
  }
  return false;
}

}  // namespace platform
