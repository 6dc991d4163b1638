/*
 * Handles the dialog.open and dialog.save commands by building a GTK native file chooser, modal to
 * the main window, from the command's JSON arguments. Filters are checked and added before
 * anything is shown, and a bad filter rejects the call and releases the dialog. The reply travels
 * to the response signal inside a heap DialogCall that the handler takes ownership of; it resolves
 * with the chosen path or null and then releases the dialog.
 */
#include "platform/linux/dialog_plugin.hpp"

#include <gtk/gtk.h>

#include <regex>

#include "platform/linux/linux_app.hpp"

namespace platform::linux_backend {

namespace {

struct DialogCall {
  ReplyPtr reply;
};

support::Result<void> add_filters(GtkFileChooser* chooser, const Json& args) {
  if (!args.contains("filters")) return {};
  const Json& filters = args["filters"];
  if (!filters.is_array()) return support::Error{"argument \"filters\" must be an array"};
  // Extensions must be 1 to 16 ASCII letters or digits, which keeps glob characters such as * or [
  // out of the pattern built below.
  static const std::regex kExtension("^[A-Za-z0-9]{1,16}$");
  for (const auto& item : filters) {
    if (!item.is_object() || !item.value("name", Json()).is_string() ||
        !item.value("extensions", Json()).is_array()) {
      return support::Error{"each filter needs a \"name\" and a list of \"extensions\""};
    }
    GtkFileFilter* filter = gtk_file_filter_new();
    gtk_file_filter_set_name(filter, item["name"].get<std::string>().c_str());
    for (const auto& ext : item["extensions"]) {
      if (!ext.is_string() || !std::regex_match(ext.get<std::string>(), kExtension)) {
        // The new filter is still floating; ref_sink followed by unref destroys it, since it was
        // never handed to the chooser.
        g_object_unref(g_object_ref_sink(filter));
        return support::Error{"a filter extension must be letters and digits only"};
      }
      // GTK patterns are case-sensitive; accept either case of the extension.
      std::string pattern = "*.";
      // For "Png" this builds "*.[pP][nN][gG]"; digits are copied as they are, so "mp3" gives
      // "*.[mM][pP]3".
      for (char c : ext.get<std::string>()) {
        if (std::isalpha(static_cast<unsigned char>(c))) {
          pattern += '[';
          pattern += static_cast<char>(std::tolower(c));
          pattern += static_cast<char>(std::toupper(c));
          pattern += ']';
        } else {
          pattern += c;
        }
      }
      gtk_file_filter_add_pattern(filter, pattern.c_str());
    }
    // Once added, a filter belongs to the chooser; if a later filter fails, the earlier ones go
    // away with the dialog that the caller unreferences.
    gtk_file_chooser_add_filter(chooser, filter);
  }
  return {};
}

std::string text_or(const Json& args, const char* key, const char* fallback) {
  auto it = args.find(key);
  // A missing or non-string key yields the fallback, so {"title": 5} still gets the default title.
  return it != args.end() && it->is_string() ? it->get<std::string>() : fallback;
}

}  // namespace

bool DialogPlugin::handle(App& app, Invocation& invocation) {
  const bool open = invocation.command == "dialog.open";
  if (!open && invocation.command != "dialog.save") return false;
  // Non-object arguments such as null or an array act as an empty object, so every option takes
  // its default.
  const Json& args = invocation.args.is_object() ? invocation.args : Json::object();
  auto& linux_app = static_cast<LinuxApp&>(app);

  GtkFileChooserAction action = GTK_FILE_CHOOSER_ACTION_SAVE;
  if (open) {
    // For open, "directory": true selects a folder instead of a file; save never reads that flag.
    action = args.value("directory", false) ? GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER
                                            : GTK_FILE_CHOOSER_ACTION_OPEN;
  }
  std::string title = text_or(args, "title", open ? "Open" : "Save");
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.c_str(), linux_app.main_window(), action, open ? "_Open" : "_Save", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog);
  auto filters = add_filters(chooser, args);
  if (!filters) {
    g_object_unref(dialog);
    invocation.reply->reject(filters.error().message);
    return true;
  }
  if (!open) {
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    std::string name = text_or(args, "suggestedName", "");
    if (!name.empty()) gtk_file_chooser_set_current_name(chooser, name.c_str());
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  g_signal_connect(dialog, "response",
                   G_CALLBACK(+[](GtkNativeDialog* native, int response, gpointer data) {
                     std::unique_ptr<DialogCall> call(static_cast<DialogCall*>(data));
                     Json result = nullptr;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(native));
                       // A null filename leaves the result null, so the page gets the same answer
                       // as on cancel.
                       if (path) result = path;
                       g_free(path);
                     }
                     call->reply->resolve(result);
                     // The dialog's creation reference is released only here, after any response,
                     // including cancel or close.
                     g_object_unref(native);
                   }),
                   new DialogCall{invocation.reply});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  return true;
}

}  // namespace platform::linux_backend
