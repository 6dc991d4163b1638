#pragma once

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace platform {

// Which window listens to which event, so an event reaches only pages that asked for it through
// the permitted listen command.
class EventRegistry {
 public:
  void listen(const std::string& window, const std::string& event, long id);
  void unlisten(const std::string& window, const std::string& event, long id);
  std::vector<std::string> listeners_of(const std::string& event) const;
  bool listens(const std::string& window, const std::string& event) const;
  // A page that reloads starts over with no listeners.
  void forget_window(const std::string& window);

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::map<std::string, std::set<long>>> by_window_;
};

}  // namespace platform
