/*
 * Launches the engine during set-up and polls its readiness on the event loop. Calls waiting for
 * the connection are answered when it becomes ready and rejected when the start fails.
 */
#include "app/engine_setup.hpp"

#include "engine/timing.hpp"

namespace app {

void PendingConnections::resolve(const platform::Json& record) {
  for (auto& reply : waiting_) reply->resolve(record);
  waiting_.clear();
}

void PendingConnections::reject(const std::string& message) {
  for (auto& reply : waiting_) reply->reject(message);
  waiting_.clear();
}

void set_up_engine(platform::App& app, const engine::StartInputs& inputs,
                   platform::SetupDone done) {
  auto pending = std::make_shared<PendingConnections>();
  // pending is managed before the launch, so connection calls that arrive early find it even when
  // the launch fails.
  app.manage(pending);
  auto launched = engine::launch_engine(inputs);
  if (!launched) return done(launched.error());
  std::shared_ptr<engine::Engine> engine(std::move(launched.value()));
  app.manage(engine);
  app.every(engine::kPollInterval, [engine, pending, done] {
    auto ready = engine->check_ready();
    // Returning true keeps the timer running. Both outcomes return false and stop it, so done is
    // called only once.
    if (ready.ok() && !ready.value()) return true;
    if (ready.ok()) {
      pending->resolve(engine->connection());
      done({});
    } else {
      engine->stop();
      pending->reject(ready.error().message);
      done(ready.error());
    }
    return false;
  });
}

}  // namespace app
