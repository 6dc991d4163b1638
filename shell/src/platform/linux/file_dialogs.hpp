#pragma once

#include "platform/dialog_plugin.hpp"

namespace platform::linux_backend {

// GTK's native file chooser, modal to the main window.
class GtkFileDialogs final : public FileDialogs {
 public:
  void show(App& app, const FileDialog& dialog,
            std::function<void(std::optional<std::string>)> done) override;
};

}  // namespace platform::linux_backend
