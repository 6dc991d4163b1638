#pragma once

#include <vector>

#include "engine/engine_start.hpp"
#include "platform/app.hpp"

namespace app {

// `connection` calls that arrive while the engine is still starting. They are answered together
// once it is ready, or rejected with the start's error; the readiness deadline bounds the wait.
// Used on the event-loop thread only.
class PendingConnections {
 public:
  void add(platform::ReplyPtr reply) { waiting_.push_back(std::move(reply)); }
  void resolve(const platform::Json& record);
  void reject(const std::string& message);

 private:
  std::vector<platform::ReplyPtr> waiting_;
};

// The set-up hook's work: launches the engine and registers its record at once, so the exit
// sequence stops it whenever the exit comes, then follows its readiness on the event loop and
// calls done with the outcome. A start that fails has stopped its engine first.
void set_up_engine(platform::App& app, const engine::StartInputs& inputs, platform::SetupDone done);

}  // namespace app
