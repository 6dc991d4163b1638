#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/app.hpp"

namespace platform {

struct FileFilter {
  std::string name;
  std::vector<std::string> patterns;  // glob patterns, e.g. "*.[zZ][iI][pP]"
};

struct FileDialog {
  enum class Kind { Open, OpenFolder, Save };
  Kind kind;
  std::string title;
  std::vector<FileFilter> filters;
  std::string suggested_name;  // Save only; empty for none
};

// The desktop's native file dialogs (linux/ for GTK).
class FileDialogs {
 public:
  virtual ~FileDialogs() = default;
  // Shows the dialog; done gets the chosen path as the file system's bytes, or nothing when the
  // user cancelled. Called on the event-loop thread, done too.
  virtual void show(App& app, const FileDialog& dialog,
                    std::function<void(std::optional<std::string>)> done) = 0;
};

// Native file dialogs: "dialog.open" (one file with extension filters, or one folder) and
// "dialog.save" (a suggested name and filters). Each answers the chosen path, or null; a path
// that is not UTF-8 text is an error, since the page could not use it.
class DialogPlugin final : public Plugin {
 public:
  explicit DialogPlugin(std::unique_ptr<FileDialogs> dialogs) : dialogs_(std::move(dialogs)) {}
  bool handle(App& app, Invocation& invocation) override;

 private:
  std::unique_ptr<FileDialogs> dialogs_;
};

}  // namespace platform
