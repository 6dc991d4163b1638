#pragma once

#include "platform/app.hpp"

namespace platform::linux_backend {

// Native file dialogs: "dialog.open" (one file with extension filters, or one folder) and
// "dialog.save" (a suggested name and filters). Each answers the chosen path, or null.
class DialogPlugin final : public Plugin {
 public:
  bool handle(App& app, Invocation& invocation) override;
};

}  // namespace platform::linux_backend
