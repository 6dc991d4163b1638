#pragma once

#include "platform/app.hpp"

namespace platform {

// Process control: "process.restart" and "process.exit". Not granted to the interface; the
// updater restarts through App::request_restart.
class ProcessPlugin : public Plugin {
 public:
  bool handle(App& app, Invocation& invocation) override;
};

}  // namespace platform
