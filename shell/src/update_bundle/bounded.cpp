/*
 * Runs a child process with its three standard streams on the null device and polls it every 20 ms
 * until it exits, the deadline passes or the optional stop signal is raised. On a timeout, a
 * raised stop or a polling failure, end kills and reaps the child before bounded returns.
 * status_text turns a wait status into the text of the failure message.
 */
#include "update_bundle/bounded.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <thread>

namespace update_bundle {

namespace {

using namespace std::chrono_literals;
constexpr auto kPollInterval = 20ms;

std::string status_text(int status) {
  if (WIFEXITED(status)) return "exit status: " + std::to_string(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return "signal: " + std::to_string(WTERMSIG(status));
  return "wait status: " + std::to_string(status);
}

// SIGKILL cannot be caught, so the wait that follows reaps a child that is certain to end.
void end(process::ChildProcess& child) {
  child.signal(SIGKILL);
  (void)child.wait();
}

}  // namespace

support::Error failure(std::string message) { return support::Error{std::move(message)}; }

support::Result<void> bounded(process::Spawn command, std::chrono::milliseconds deadline,
                              support::StopSignal* stop) {
  // One descriptor serves all three streams; it is closed as soon as start returns, whether or not
  // start succeeded.
  int null = ::open("/dev/null", O_RDWR | O_CLOEXEC);
  if (null < 0) return support::last_os_error();
  command.stdin_fd = null;
  command.stdout_fd = null;
  command.stderr_fd = null;
  auto started = process::ChildProcess::start(command);
  ::close(null);
  if (!started) return started.error();
  auto& child = started.value();

  const auto until = std::chrono::steady_clock::now() + deadline;
  for (;;) {
    auto polled = child.try_wait();
    if (!polled) {
      end(child);
      return polled.error();
    }
    if (const auto& status = polled.value()) {
      // Only a normal exit with status 0 succeeds; a child killed by signal 9, for example, fails
      // with "signal: 9" in its message.
      if (WIFEXITED(*status) && WEXITSTATUS(*status) == 0) return {};
      return failure(command.program.string() + " exited with " + status_text(*status));
    }
    if (std::chrono::steady_clock::now() >= until) {
      end(child);
      return support::Error{kDeadlineMessage, support::ErrorKind::timed_out};
    }
    // With a stop signal, waiting on it takes the place of the sleep, so a raised stop is noticed
    // within one poll interval.
    if (stop && stop->wait_for(kPollInterval)) {
      end(child);
      return failure(support::kStoppedMessage);
    }
    if (!stop) std::this_thread::sleep_for(kPollInterval);
  }
}

}  // namespace update_bundle
