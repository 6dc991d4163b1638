#include "updates/updates.hpp"

namespace updates {

nlohmann::json snapshot(platform::App& app) {
  return {{"currentVersion", app.config().version}, {"checking", false}, {"readyVersion", nullptr}};
}

// Nothing is ever staged yet, so there is nothing to install.
void on_exit(platform::App&, bool) {}

}  // namespace updates
