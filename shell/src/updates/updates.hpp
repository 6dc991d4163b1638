#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <thread>

#include "platform/app.hpp"
#include "support/result.hpp"
#include "support/stop_signal.hpp"
#include "update_bundle/prepared_bundle.hpp"
#include "updates/admission.hpp"

namespace updates {

using namespace std::chrono_literals;

inline constexpr const char* kEvent = "orvel-update";
inline constexpr const char* kNetworkLine =
    "Updater: network unavailable; next scheduled check retained";
inline constexpr const char* kDeferredLine =
    "Updater install deferred: engine termination could not be confirmed";
inline constexpr const char* kTooLarge = "Update exceeds 512 MiB";

struct Limits {
  std::chrono::milliseconds first_delay = 15s;
  std::chrono::milliseconds period = 3600s;
  std::chrono::milliseconds request_timeout = 30s;
  std::chrono::milliseconds download_timeout = 300s;
  std::uint64_t max_archive = 512ull * 1024 * 1024;
  std::chrono::milliseconds tar_deadline = 60s;
  std::chrono::milliseconds helper_deadline = 5s;
};

struct Options {
  std::filesystem::path log;         // the update log, the Engine record's updater_log
  std::filesystem::path executable;  // the running executable, resolved at start
  std::function<Clock::time_point()> clock = [] { return Clock::now(); };
  Limits limits;
};

// The downloaded, verified and staged update waiting for the install at exit.
struct Pending {
  std::string version;
  update_bundle::PreparedBundle bundle;
};

struct DownloadState {
  std::optional<Pending> pending;
  std::optional<Clock::time_point> last_check;  // when the last admitted check began
  bool checking = false;
};

// The updater's managed state. Dropping it ends the schedule.
class Updates {
 public:
  explicit Updates(Options options) : options_(std::move(options)) {}
  ~Updates();
  Updates(const Updates&) = delete;
  Updates& operator=(const Updates&) = delete;

  const Options& options() const { return options_; }
  // Runs a check after the first delay and then one period after each attempt ends, on a thread
  // of its own, until stop is raised.
  void start_schedule(platform::App& app);

  std::mutex mutex;
  DownloadState state;  // guarded by mutex
  std::atomic<bool> installing{false};
  // Raised when the exit begins: waits, transfers and child processes of a check end early.
  const std::shared_ptr<support::StopSignal> stop = std::make_shared<support::StopSignal>();

 private:
  Options options_;
  std::thread schedule_;
};

// Registers the updater and starts its schedule. Called once the Engine record is registered.
void start(platform::App& app, Options options);

// {"currentVersion", "checking", "readyVersion"}.
nlohmann::json snapshot(platform::App& app);

// Appends the message as one line to the update log; failures are silent.
void log(platform::App& app, const std::string& message);

// One check: admission, the "orvel-update" events, the download and its outcome.
void check(platform::App& app);

// Finds a newer release, downloads it and prepares its bundle: an update, none, or a failure.
support::Result<std::optional<Pending>> download(platform::App& app);

// Asks the framework to restart when an update is pending; the exit hook installs it.
void restart_to_update(platform::App& app);

// Exit hook: installs a pending update when the engine's end was confirmed.
void on_exit(platform::App& app, bool engine_stopped);

}  // namespace updates
