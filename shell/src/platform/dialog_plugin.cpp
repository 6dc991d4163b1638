/*
 * Turns dialog.open and dialog.save calls into a FileDialog after checking the page's arguments,
 * shows it through the injected FileDialogs and answers the call from the dialog's completion with
 * the chosen path, null on cancel, or an error.
 */
#include "platform/dialog_plugin.hpp"

#include <cctype>
#include <regex>

#include "support/utf8.hpp"

namespace platform {

using support::Error;
using support::Result;

namespace {

// Globs match case-sensitively; "zip" becomes "*.[zZ][iI][pP]" so either case of the extension
// is offered.
std::string extension_pattern(const std::string& extension) {
  std::string pattern = "*.";
  for (char c : extension) {
    if (std::isalpha(static_cast<unsigned char>(c))) {
      pattern += '[';
      pattern += static_cast<char>(std::tolower(c));
      pattern += static_cast<char>(std::toupper(c));
      pattern += ']';
    } else {
      // Digits stay as they are: "mp3" becomes "*.[mM][pP]3".
      pattern += c;
    }
  }
  return pattern;
}

Result<std::vector<FileFilter>> filters_arg(const Json& args) {
  std::vector<FileFilter> filters;
  // A missing filters key means no filters, not an error.
  if (!args.contains("filters")) return filters;
  const Json& list = args["filters"];
  if (!list.is_array()) return Error{"argument \"filters\" must be an array"};
  // One to sixteen ASCII letters or digits, which also keeps glob metacharacters out of the
  // patterns built below.
  static const std::regex kExtension("^[A-Za-z0-9]{1,16}$");
  for (const auto& item : list) {
    if (!item.is_object() || !item.value("name", Json()).is_string() ||
        !item.value("extensions", Json()).is_array()) {
      return Error{"each filter needs a \"name\" and a list of \"extensions\""};
    }
    FileFilter filter{item["name"].get<std::string>(), {}};
    for (const auto& ext : item["extensions"]) {
      if (!ext.is_string() || !std::regex_match(ext.get<std::string>(), kExtension)) {
        return Error{"a filter extension must be letters and digits only"};
      }
      filter.patterns.push_back(extension_pattern(ext.get<std::string>()));
    }
    filters.push_back(std::move(filter));
  }
  return filters;
}

std::string text_or(const Json& args, const char* key, const char* fallback) {
  auto it = args.find(key);
  return it != args.end() && it->is_string() ? it->get<std::string>() : fallback;
}

Result<FileDialog> dialog_from(bool open, const Json& args) {
  FileDialog dialog{open ? FileDialog::Kind::Open : FileDialog::Kind::Save, {}, {}, {}};
  // Folder selection applies only to open; a save call ignores the directory key.
  if (open && args.contains("directory")) {
    if (!args["directory"].is_boolean())
      return Error{"argument \"directory\" must be true or false"};
    if (args["directory"].get<bool>()) dialog.kind = FileDialog::Kind::OpenFolder;
  }
  dialog.title = text_or(args, "title", open ? "Open" : "Save");
  auto filters = filters_arg(args);
  if (!filters) return filters.error();
  dialog.filters = std::move(*filters);
  // Read only for save; a missing or non-string value leaves it empty.
  if (!open) dialog.suggested_name = text_or(args, "suggestedName", "");
  return dialog;
}

}  // namespace

bool DialogPlugin::handle(App& app, Invocation& invocation) {
  const bool open = invocation.command == "dialog.open";
  if (!open && invocation.command != "dialog.save") return false;
  // Non-object arguments are treated as empty, so each optional argument takes its default.
  auto dialog = dialog_from(open, invocation.args.is_object() ? invocation.args : Json::object());
  if (!dialog) {
    invocation.reply->reject(dialog.error().message);
    return true;
  }
  // The reply is captured by shared pointer, so it stays alive until the dialog calls back.
  dialogs_->show(app, *dialog, [reply = invocation.reply](std::optional<std::string> chosen) {
    if (!chosen) return reply->resolve(nullptr);
    // Only a chosen path is checked as UTF-8; a cancel has already resolved null.
    auto path = support::utf8_text(std::move(*chosen), "The chosen path");
    if (path) {
      reply->resolve(*path);
    } else {
      reply->reject(path.error().message);
    }
  });
  return true;
}

}  // namespace platform
