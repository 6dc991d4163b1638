/*
 * Keeps, under one mutex, a map from window label to event name to the set of listener ids that
 * page registered. An event counts as listened to while at least one id remains for it;
 * listeners_of and listens read that state, and forget_window drops a window's whole entry at
 * once.
 */
#include "platform/event_registry.hpp"

namespace platform {

void EventRegistry::listen(const std::string& window, const std::string& event, long id) {
  std::lock_guard lock(mutex_);
  by_window_[window][event].insert(id);
}

void EventRegistry::unlisten(const std::string& window, const std::string& event, long id) {
  std::lock_guard lock(mutex_);
  auto w = by_window_.find(window);
  if (w == by_window_.end()) return;
  auto e = w->second.find(event);
  if (e == w->second.end()) return;
  e->second.erase(id);
  // Erasing the emptied event entry is what makes listens and listeners_of turn false once the
  // last id goes: with ids 1 and 2 on "tick", unlistening 1 keeps it, unlistening 2 removes it.
  // The window's own map may stay behind empty.
  if (e->second.empty()) w->second.erase(e);
}

std::vector<std::string> EventRegistry::listeners_of(const std::string& event) const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> windows;
  for (const auto& [window, events] : by_window_) {
    if (events.contains(event)) windows.push_back(window);
  }
  return windows;
}

bool EventRegistry::listens(const std::string& window, const std::string& event) const {
  std::lock_guard lock(mutex_);
  auto w = by_window_.find(window);
  return w != by_window_.end() && w->second.contains(event);
}

void EventRegistry::forget_window(const std::string& window) {
  std::lock_guard lock(mutex_);
  by_window_.erase(window);
}

}  // namespace platform
