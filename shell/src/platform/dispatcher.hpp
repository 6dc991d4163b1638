#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/app.hpp"
#include "platform/event_registry.hpp"

namespace platform {

// Answers a window-query command ("window.title", ...) for the calling window; empty when the
// backend does not know the command.
using WindowQuery = std::function<std::optional<support::Result<Json>>(const Invocation&)>;

// Routes one IPC call: the permission check first, then the framework's own commands, the
// plugins and finally the application's handler.
class Dispatcher {
 public:
  Dispatcher(App& app, std::vector<std::unique_ptr<Plugin>>& plugins, CommandHandler handler,
             EventRegistry& events, WindowQuery window_query);

  void dispatch(Invocation invocation);

 private:
  std::optional<support::Result<Json>> run_core(const Invocation& invocation);

  App& app_;
  std::vector<std::unique_ptr<Plugin>>& plugins_;
  CommandHandler handler_;
  EventRegistry& events_;
  WindowQuery window_query_;
};

}  // namespace platform
