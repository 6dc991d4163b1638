#pragma once

// What the launcher needs from the system, kept apart so that the start-up and supervision
// steps read the same on every system: bundles, running apps, the app's process, signals.

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace launcher::platform {

using Clock = std::chrono::steady_clock;

struct BundleInfo {
  std::string identifier;
  std::filesystem::path executable;
};

// The bundle's identifier and executable; none when it is not a readable bundle or names
// no identifier.
std::optional<BundleInfo> read_bundle(const std::filesystem::path& bundle);

// Whether any app of ours, however it was started and wherever its bundle lies, runs from a
// bundle with this identifier.
bool app_running(const std::string& identifier);

// What the launcher changed about signals, for the app to start without it.
struct SavedSignals {
  sigset_t mask;
  struct sigaction pipe;
};

// SIGTERM, SIGINT and SIGCHLD stay blocked from before the open to the end, so that they are
// taken one at a time between supervision steps. SIGPIPE is ignored from then on: a starter
// that is gone before the ready line is written must leave the launcher to end the app.
SavedSignals take_over_signals();

enum class Wake { timeout, stop, child };

// Sleeps until a blocked signal arrives or the time passes; a pending one answers at once.
Wake wait_signal(std::chrono::milliseconds timeout);

// A SIGTERM or SIGINT that came before supervision began, taken without waiting.
bool take_pending_stop();

struct Opened {
  pid_t pid = -1;
  int exec_report = -1;  // read end of the pipe that carries an exec failure
  std::string error;     // why the process could not be made
};

// Starts the executable in a session of its own with this environment, its output on the null
// device and the signals as they were before the launcher took them over.
Opened open_app(const std::filesystem::path& executable,
                const std::vector<std::string>& environment, const SavedSignals& saved);

enum class ExecResult { started, failed, timed_out };

// Waits for the exec to happen or fail until the deadline; `error` gets the system's words.
ExecResult await_exec(int exec_report, Clock::time_point deadline, std::string& error);

// Whether the app has ended; reaps it when it has.
bool app_ended(pid_t pid);

// Asks the app to quit, waits up to `grace` for it, then kills its process group; reaps it.
void end_app(pid_t pid, std::chrono::milliseconds grace);

}  // namespace launcher::platform
