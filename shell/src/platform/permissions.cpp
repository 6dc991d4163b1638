/*
 * Grants accumulate per window label, and a command is allowed only under the exact label it was
 * granted to.
 */
#include "platform/app.hpp"

namespace platform {

void Permissions::grant(const std::string& label, std::vector<std::string> commands) {
  granted_[label].insert(commands.begin(), commands.end());
}

bool Permissions::allows(const std::string& label, const std::string& command) const {
  auto it = granted_.find(label);
  return it != granted_.end() && it->second.contains(command);
}

}  // namespace platform
