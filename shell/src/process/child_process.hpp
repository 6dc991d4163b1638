#pragma once

#include <sys/types.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/result.hpp"

namespace process {

struct Spawn {
  std::filesystem::path program;
  std::vector<std::string> args;
  std::map<std::string, std::string> env;  // the whole environment of the child
  int stdin_fd = -1;                       // -1: the null device
  int stdout_fd = -1;                      // -1: inherited
  int stderr_fd = -1;                      // -1: inherited
  bool new_session = false;
};

// Owns one started child. Dropping it neither kills nor reaps: stopping is the caller's policy.
class ChildProcess {
 public:
  static support::Result<ChildProcess> start(const Spawn& options);

  pid_t id() const { return pid_; }
  // Empty while running; the wait status once it has exited (and is reaped).
  support::Result<std::optional<int>> try_wait();
  support::Result<int> wait();
  void signal(int sig) const;

 private:
  explicit ChildProcess(pid_t pid) : pid_(pid) {}
  pid_t pid_;
  std::optional<int> status_;
};

std::map<std::string, std::string> current_environment();

}  // namespace process
