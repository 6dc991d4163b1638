#include "ready_line.hpp"

#include <nlohmann/json.hpp>

namespace launcher {

ReadyLine encode_ready_line(const std::string& bundle_identifier, pid_t pid) {
  // nlohmann's objects keep their keys sorted, which is the order the line promises.
  nlohmann::json line = {{"bundleIdentifier", bundle_identifier}, {"event", "ready"}, {"pid", pid}};
  try {
    return {line.dump() + "\n", {}};
  } catch (const nlohmann::json::exception& error) {
    // An identifier that is not UTF-8 cannot be written as JSON text.
    return {{}, error.what()};
  }
}

}  // namespace launcher
