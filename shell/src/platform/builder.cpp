/*
 * Collects plugins, a set-up hook and a command handler, then moves all of them into the backend's
 * make_application in one build call.
 */
#include "platform/backend.hpp"

namespace platform {

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
  plugins_.push_back(std::move(plugin));
  return *this;
}

Builder& Builder::setup(SetupHook hook) {
  setup_ = std::move(hook);
  return *this;
}

Builder& Builder::commands(CommandHandler handler) {
  commands_ = std::move(handler);
  return *this;
}

support::Result<std::unique_ptr<Application>> Builder::build(Context context) {
  return make_application(std::move(context), std::move(plugins_), std::move(setup_),
                          std::move(commands_));
}

}  // namespace platform
