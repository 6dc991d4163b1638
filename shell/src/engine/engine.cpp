/*
 * Holds a launched engine child and the path of its connection file. check_ready is polled until
 * the file names the child's pid, the readiness deadline passes, or the child exits. stop sends
 * SIGTERM, waits up to the stop deadline, then sends SIGKILL. The child sits in a guarded optional
 * slot that stop empties, so a second stop, including the destructor's, returns true at once.
 */
#include "engine/engine.hpp"

#include <signal.h>

#include <thread>

#include "engine/connection_record.hpp"
#include "engine/timing.hpp"
#include "support/trace.hpp"

namespace engine {

using support::Result;

Engine::Engine(const EnginePaths& paths, process::ChildProcess child)
    : updater_log_(paths.updater_log),
      connection_file_(paths.connection_file),
      pid_(child.id()),
      deadline_(std::chrono::steady_clock::now() + kReadyDeadline),
      child_(std::optional(std::move(child))) {}

Engine::~Engine() { stop(); }

Result<bool> Engine::check_ready() {
  // Once a record is stored it is kept, and later calls return true without reading the file
  // again.
  if (!connection_.is_null()) return true;
  if (std::chrono::steady_clock::now() >= deadline_) return support::Error{kNotReadyMessage};
  // The engine rewrites the file once it listens; until its own pid shows up, what we read is a
  // leftover or a partial write.
  if (auto record = read_connection_record(connection_file_, pid_)) {
    connection_ = std::move(*record);
    support::trace_mark("engine ready");
    return true;
  }
  auto exited = child_.with([](std::optional<process::ChildProcess>& child) {
    // An empty slot means stop already took the child, which counts as an exit with status 0.
    return child ? child->try_wait() : Result<std::optional<int>>(std::optional<int>(0));
  });
  if (!exited) return support::Error{"engine lock poisoned"};
  if (!exited->ok()) return exited->error();
  // An exit before the record appeared is an error. A child still running gives false, which means
  // keep polling.
  if (exited->value()) return support::Error{kExitedMessage};
  return false;
}

bool Engine::stop() {
  auto confirmed = child_.with([](std::optional<process::ChildProcess>& slot) {
    if (!slot) return true;
    // The child is moved out before it is signalled, so any later stop finds the slot empty.
    process::ChildProcess child = std::move(*slot);
    slot.reset();

    child.signal(SIGTERM);
    auto deadline = std::chrono::steady_clock::now() + kStopDeadline;
    for (;;) {
      if (std::chrono::steady_clock::now() >= deadline) {
        child.signal(SIGKILL);
        // After SIGKILL, a blocking wait reaps the child, and its success is what stop reports as
        // confirmed.
        return child.wait().ok();
      }
      auto exited = child.try_wait();
      if (exited.ok() && exited.value()) return true;
      std::this_thread::sleep_for(kPollInterval);
    }
  });
  // value_or(false) reports the stop as unconfirmed when the guarded closure could not run.
  return confirmed.value_or(false);
}

}  // namespace engine
