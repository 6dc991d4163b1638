#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/app.hpp"

namespace platform::linux_backend {

// One running process per user: the first holds a lock file and listens on a Unix socket beside
// it; a later launch sends its arguments there and ends. Without a usable lock or socket the
// launch simply goes on.
// What a later launch tells the running process.
struct LaunchNotice {
  std::vector<std::string> args;
  std::string cwd;
  std::string startup_id;  // the desktop launcher's startup notification id, or empty
};

class SingleInstancePlugin final : public Plugin {
 public:
  using Callback = std::function<void(App&, const LaunchNotice& notice)>;

  SingleInstancePlugin(std::string identifier, std::vector<std::string> args, Callback callback);
  ~SingleInstancePlugin() override;

  void init(App& app) override;

 private:
  void listen_on(const std::string& socket_path);
  void accept_one();

  std::string identifier_;
  std::vector<std::string> args_;
  Callback callback_;
  App* app_ = nullptr;
  int lock_fd_ = -1;
  int listen_fd_ = -1;
  unsigned source_ = 0;
  std::string socket_path_;
};

}  // namespace platform::linux_backend
