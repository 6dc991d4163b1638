/*
 * Runs the updater around one Updates object that start registers with the app before launching
 * its schedule thread. The thread calls check after the first delay, then once per period. check
 * claims a run under the mutex, downloads outside it and stores any result as pending. on_exit
 * raises stop and, when the engine's end is confirmed, takes the pending bundle and installs it.
 * The installing flag, set once by on_exit, stops a late check from storing a new pending update.
 */
#include "updates/updates.hpp"

#include "updates/update_log.hpp"

namespace updates {

Updates::~Updates() {
  // Raising stop first ends the schedule's wait, so the join below does not sit out a whole
  // period.
  stop->raise();
  if (!schedule_.joinable()) return;
  // The schedule's own check may hold the last reference; it ends at its next wait.
  if (schedule_.get_id() == std::this_thread::get_id()) {
    // A thread cannot join itself, so when the last reference drops on the schedule thread it is
    // detached instead.
    schedule_.detach();
  } else {
    schedule_.join();
  }
}

void Updates::start_schedule(platform::App& app) {
  // The lambda copies stop and limits rather than using Updates' members; app is captured by
  // reference and must outlive the thread.
  schedule_ = std::thread([&app, stop = stop, limits = options_.limits] {
    if (stop->wait_for(limits.first_delay)) return;
    for (;;) {
      check(app);
      if (stop->wait_for(limits.period)) return;
    }
  });
}

void start(platform::App& app, Options options) {
  auto updates = std::make_shared<Updates>(std::move(options));
  // The state is managed before the thread starts, so the first check finds it through
  // app.state<Updates>().
  app.manage(updates);
  updates->start_schedule(app);
}

nlohmann::json snapshot(platform::App& app) {
  nlohmann::json ready = nullptr;
  bool checking = false;
  if (auto updates = app.state<Updates>()) {
    std::lock_guard lock(updates->mutex);
    checking = updates->state.checking;
    if (updates->state.pending) ready = updates->state.pending->version;
  }
  return {
      {"currentVersion", app.config().version}, {"checking", checking}, {"readyVersion", ready}};
}

void log(platform::App& app, const std::string& message) {
  if (auto updates = app.state<Updates>()) append_log_line(updates->options().log, message);
}

void check(platform::App& app) {
  auto updates = app.state<Updates>();
  if (!updates || updates->stop->raised()) return;
  {
    std::lock_guard lock(updates->mutex);
    auto& state = updates->state;
    const auto now = updates->options().clock();
    // last_check moves only when a run is admitted; refused calls leave the state untouched.
    if (!admissible(state.checking, state.pending.has_value(), updates->installing.load(),
                    state.last_check, now)) {
      return;
    }
    state.checking = true;
    state.last_check = now;
  }
  // Events go out with the lock released, because snapshot takes the same non-recursive mutex.
  app.emit(kEvent, snapshot(app));

  // The download runs unlocked, so snapshot and restart_to_update stay answerable while it lasts.
  auto outcome = download(app);
  {
    std::lock_guard lock(updates->mutex);
    updates->state.checking = false;
    if (!outcome) {
      const auto& error = outcome.error();
      log(app,
          error.kind == support::ErrorKind::network ? kNetworkLine : "Updater: " + error.message);
    } else if (!updates->installing.load()) {
      updates->state.pending = std::move(outcome.value());
    }
  }
  app.emit(kEvent, snapshot(app));
}

void restart_to_update(platform::App& app) {
  auto updates = app.state<Updates>();
  if (!updates) return;
  {
    std::lock_guard lock(updates->mutex);
    if (!updates->state.pending) return;
  }
  app.request_restart();
}

void on_exit(platform::App& app, bool engine_stopped) {
  auto updates = app.state<Updates>();
  if (!updates) return;
  updates->stop->raise();
  // Without a confirmed engine stop, only a note is logged and the pending update stays stored.
  if (!engine_stopped) {
    log(app, kDeferredLine);
    return;
  }
  // exchange lets only the first call with a confirmed stop go on to install.
  if (updates->installing.exchange(true)) return;
  std::optional<Pending> pending;
  {
    std::lock_guard lock(updates->mutex);
    // The pending update is taken out under the lock, leaving none behind for snapshot or a later
    // restart request.
    pending = std::exchange(updates->state.pending, std::nullopt);
  }
  if (!pending) return;
  log(app, "Updater: installing " + pending->version + " on exit");
  const auto& options = updates->options();
  auto installed =
      std::move(pending->bundle).install(options.executable, options.limits.helper_deadline);
  log(app, installed ? "Updater: install complete"
                     : "Updater install failed: " + installed.error().message);
}

}  // namespace updates
