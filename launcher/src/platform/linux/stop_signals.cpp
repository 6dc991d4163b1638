/*
 * Handles signals without handlers: stop and child signals are blocked, then taken synchronously
 * with sigtimedwait, either up to a timeout or, for a stop already pending, without waiting.
 */
#include <cerrno>
#include <ctime>

#include "platform/platform.hpp"

namespace launcher::platform {
namespace {

sigset_t signal_set(std::initializer_list<int> signals) {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : signals) sigaddset(&set, signal);
  return set;
}

}  // namespace

SavedSignals take_over_signals() {
  SavedSignals saved{};
  sigset_t blocked = signal_set({SIGTERM, SIGINT, SIGCHLD});
  // The previous mask is kept so the app's process can restore it before exec.
  sigprocmask(SIG_BLOCK, &blocked, &saved.mask);
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigaction(SIGPIPE, &ignore, &saved.pipe);
  return saved;
}

Wake wait_signal(std::chrono::milliseconds timeout) {
  sigset_t waited = signal_set({SIGTERM, SIGINT, SIGCHLD});
  auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
  // The timeout is split into seconds and remaining nanoseconds: 1500 ms gives {1, 500000000}.
  timespec wait{static_cast<time_t>(seconds.count()),
                static_cast<long>(std::chrono::nanoseconds(timeout - seconds).count())};
  for (;;) {
    int signal = sigtimedwait(&waited, nullptr, &wait);
    if (signal == SIGCHLD) return Wake::child;
    if (signal == SIGTERM || signal == SIGINT) return Wake::stop;
    // An interruption restarts with the full timeout; any other failure, including EAGAIN when
    // time runs out, counts as a timeout.
    if (signal == -1 && errno == EINTR) continue;
    return Wake::timeout;
  }
}

bool take_pending_stop() {
  sigset_t pending;
  sigpending(&pending);
  if (sigismember(&pending, SIGTERM) != 1 && sigismember(&pending, SIGINT) != 1) return false;
  sigset_t stops = signal_set({SIGTERM, SIGINT});
  timespec now{0, 0};
  return sigtimedwait(&stops, nullptr, &now) > 0;
}

}  // namespace launcher::platform
