#include "launcher.hpp"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "bundle_location.hpp"
#include "environment.hpp"
#include "messages.hpp"
#include "platform/platform.hpp"
#include "ready_line.hpp"

namespace launcher {
namespace {

using namespace std::chrono_literals;

constexpr auto launch_limit = 30s;
constexpr auto stop_grace = 3s;
constexpr auto supervision_sleep = 500ms;

int fail(const std::string& message) {
  std::fputs((messages::prefix + message + "\n").c_str(), stderr);
  return 1;
}

// The app must not outlive a launcher that gives up on it: nobody else would end it.
int fail_after_open(pid_t app, const std::string& line) {
  platform::end_app(app, stop_grace);
  std::fputs((line + "\n").c_str(), stderr);
  return 1;
}

int supervise(pid_t app, pid_t starter) {
  // A stop signal that came during the open is answered before anything else.
  if (platform::take_pending_stop()) {
    platform::end_app(app, stop_grace);
    return 0;
  }
  for (;;) {
    if (platform::app_ended(app)) return 0;
    if (getppid() != starter) {
      platform::end_app(app, stop_grace);
      return 0;
    }
    if (platform::wait_signal(supervision_sleep) == platform::Wake::stop) {
      platform::end_app(app, stop_grace);
      return 0;
    }
  }
}

}  // namespace

int run(int argc, char** argv, char** envp) {
  if (argc != 2) return fail(messages::one_path);
  const pid_t starter = getppid();
  auto bundle = bundle_location(argv[1]);
  auto info = bundle.empty() ? std::nullopt : platform::read_bundle(bundle);
  if (!info) return fail(messages::no_identifier);
  if (platform::app_running(info->identifier)) return fail(messages::already_running);
  auto environment = app_environment(envp);

  // From here a stop signal waits for supervision, which ends the app it may have opened.
  auto saved_signals = platform::take_over_signals();
  auto deadline = platform::Clock::now() + launch_limit;
  auto opened = platform::open_app(info->executable, environment, saved_signals);
  if (opened.pid < 0) return fail(opened.error);
  std::string error;
  auto exec = platform::await_exec(opened.exec_report, deadline, error);
  close(opened.exec_report);
  if (exec == platform::ExecResult::timed_out)
    return fail_after_open(opened.pid, messages::not_launched);
  if (exec == platform::ExecResult::failed) {
    platform::end_app(opened.pid, stop_grace);
    return fail(error);
  }

  auto ready = encode_ready_line(info->identifier, opened.pid);
  if (!ready.error.empty())
    return fail_after_open(opened.pid, std::string(messages::prefix) + ready.error);
  // A starter that has gone cannot read it; supervision notices that it has gone.
  std::fputs(ready.text.c_str(), stdout);
  std::fflush(stdout);
  return supervise(opened.pid, starter);
}

}  // namespace launcher
