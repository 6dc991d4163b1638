/*
 * Routes each IPC invocation in a fixed order: the window's permission check, the built-in core
 * commands, each plugin in turn, then the application's command handler; the first that claims the
 * command answers it, and an unclaimed one is rejected. Core commands report app metadata, add and
 * remove listeners in the event registry, emit events, and fall back to path commands and the
 * window query.
 */
#include "platform/dispatcher.hpp"

#include "platform/path_commands.hpp"

namespace platform {

using support::Error;
using support::Result;

Dispatcher::Dispatcher(App& app, std::vector<std::unique_ptr<Plugin>>& plugins,
                       CommandHandler handler, EventRegistry& events, WindowQuery window_query)
    : app_(app),
      plugins_(plugins),
      handler_(std::move(handler)),
      events_(events),
      window_query_(std::move(window_query)) {}

void Dispatcher::dispatch(Invocation invocation) {
  const auto& permissions = app_.config().permissions;
  // Permission comes first, so even core commands are refused for a window not granted them.
  if (!permissions.allows(invocation.window, invocation.command)) {
    invocation.reply->reject("Command " + invocation.command + " is not allowed for window " +
                             invocation.window + ".");
    return;
  }
  // An empty optional means the command is not a core one; otherwise its Result is resolved or
  // rejected here.
  if (auto core = run_core(invocation)) {
    if (core->ok()) {
      invocation.reply->resolve(core->value());
    } else {
      invocation.reply->reject(core->error().message);
    }
    return;
  }
  // Plugins are asked in the order they were added; the first to return true owns the reply.
  for (auto& plugin : plugins_) {
    if (plugin->handle(app_, invocation)) return;
  }
  if (handler_ && handler_(app_, invocation)) return;
  invocation.reply->reject("Unknown command " + invocation.command + ".");
}

namespace {

Result<std::string> event_name(const Json& args) {
  if (!args.is_object() || !args.contains("event") || !args["event"].is_string() ||
      args["event"].get<std::string>().empty()) {
    return Error{"argument \"event\" must be a non-empty string"};
  }
  return args["event"].get<std::string>();
}

}  // namespace

std::optional<Result<Json>> Dispatcher::run_core(const Invocation& inv) {
  const auto& cmd = inv.command;
  const auto& config = app_.config();
  if (cmd == "app.name") return Result<Json>(Json(config.product_name));
  if (cmd == "app.version") return Result<Json>(Json(config.version));
  if (cmd == "app.identifier") return Result<Json>(Json(config.identifier));
  if (cmd == "app.bundle_type") return Result<Json>(Json("app"));

  if (cmd == "event.listen" || cmd == "event.unlisten") {
    auto event = event_name(inv.args);
    if (!event) return Result<Json>(event.error());
    // The id must be a JSON integer; a number such as 1.0 is rejected.
    if (!inv.args.contains("id") || !inv.args["id"].is_number_integer()) {
      return Result<Json>(Error{"argument \"id\" must be an integer"});
    }
    long id = inv.args["id"].get<long>();
    if (cmd == "event.listen") {
      events_.listen(inv.window, *event, id);
    } else {
      events_.unlisten(inv.window, *event, id);
    }
    return Result<Json>(Json(nullptr));
  }
  if (cmd == "event.emit" || cmd == "event.emit_to") {
    auto event = event_name(inv.args);
    if (!event) return Result<Json>(event.error());
    // A missing payload is sent as null.
    Json payload = inv.args.value("payload", Json(nullptr));
    if (cmd == "event.emit") {
      app_.emit(*event, payload);
    } else {
      if (!inv.args.contains("target") || !inv.args["target"].is_string()) {
        return Result<Json>(Error{"argument \"target\" must be a window label"});
      }
      app_.emit_to(inv.args["target"].get<std::string>(), *event, payload);
    }
    return Result<Json>(Json(nullptr));
  }
  if (auto path = run_path_command(cmd, inv.args)) return path;
  // When set, the window query is the last step, and its answer, empty included, becomes
  // run_core's answer.
  if (window_query_) return window_query_(inv);
  return std::nullopt;
}

}  // namespace platform
