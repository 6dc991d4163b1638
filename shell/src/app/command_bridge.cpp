/*
 * Serves the shell's own commands from the app's managed state. It answers the connection record
 * from the engine or parks the call on the pending list, and passes update status and actions to
 * the updates module.
 */
#include "app/command_bridge.hpp"

#include "app/engine_setup.hpp"
#include "engine/engine.hpp"
#include "updates/updates.hpp"

namespace app {

bool handle_command(platform::App& app, platform::Invocation& invocation) {
  const std::string& name = invocation.command;
  if (name == "connection") {
    // The page may ask before the engine is ready; the call then waits for its record.
    auto engine = app.state<engine::Engine>();
    auto pending = app.state<PendingConnections>();
    // A null connection means the engine has not yet reported ready. The reply is then parked in
    // PendingConnections until set_up_engine resolves or rejects it.
    if (engine && !engine->connection().is_null()) {
      invocation.reply->resolve(engine->connection());
    } else if (pending) {
      pending->add(invocation.reply);
    } else {
      invocation.reply->reject("state not managed for field `engine` on command `connection`");
    }
    return true;
  }
  if (name == "update_status") {
    invocation.reply->resolve(updates::snapshot(app));
    return true;
  }
  if (name == "check_for_updates") {
    // The check runs as a spawned task so the handler returns at once. The reply pointer is copied
    // into the task and resolved after the check, and app is captured by reference, so it must
    // outlive the task.
    app.spawn([&app, reply = invocation.reply] {
      updates::check(app);
      reply->resolve(nullptr);
    });
    return true;
  }
  if (name == "restart_to_update") {
    updates::restart_to_update(app);
    invocation.reply->resolve(nullptr);
    return true;
  }
  return false;
}

}  // namespace app
