/*
 * Shows a GTK native file chooser described by a FileDialog, modal to the main window, and reports
 * the outcome through a callback. Filters are copied name and patterns as given, and save dialogs
 * also get overwrite confirmation and an optional suggested name. The callback is boxed on the
 * heap so it can pass through the response signal's user data; the signal handler takes ownership,
 * calls it once and then releases the dialog.
 */
#include "platform/linux/file_dialogs.hpp"

#include <gtk/gtk.h>

#include "platform/linux/linux_app.hpp"

namespace platform::linux_backend {

namespace {

using Done = std::function<void(std::optional<std::string>)>;

// Save has no case body of its own; it breaks out to the shared return below, which also covers
// any value outside the three kinds.
GtkFileChooserAction action_for(FileDialog::Kind kind) {
  switch (kind) {
    case FileDialog::Kind::Open:
      return GTK_FILE_CHOOSER_ACTION_OPEN;
    case FileDialog::Kind::OpenFolder:
      return GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER;
    case FileDialog::Kind::Save:
      break;
  }
  return GTK_FILE_CHOOSER_ACTION_SAVE;
}

}  // namespace

void GtkFileDialogs::show(App& app, const FileDialog& dialog, Done done) {
  const bool save = dialog.kind == FileDialog::Kind::Save;
  GtkFileChooserNative* native =
      gtk_file_chooser_native_new(dialog.title.c_str(), static_cast<LinuxApp&>(app).main_window(),
                                  action_for(dialog.kind), save ? "_Save" : "_Open", "_Cancel");
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(native);
  for (const auto& filter : dialog.filters) {
    GtkFileFilter* gtk_filter = gtk_file_filter_new();
    gtk_file_filter_set_name(gtk_filter, filter.name.c_str());
    for (const auto& pattern : filter.patterns)
      gtk_file_filter_add_pattern(gtk_filter, pattern.c_str());
    gtk_file_chooser_add_filter(chooser, gtk_filter);
  }
  if (save) {
    // Only save asks before overwriting and takes a suggested name; an empty name leaves GTK's
    // default.
    gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
    if (!dialog.suggested_name.empty()) {
      gtk_file_chooser_set_current_name(chooser, dialog.suggested_name.c_str());
    }
  }
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(native), TRUE);
  g_signal_connect(native, "response",
                   G_CALLBACK(+[](GtkNativeDialog* native, int response, gpointer data) {
                     std::unique_ptr<Done> done(static_cast<Done*>(data));
                     std::optional<std::string> chosen;
                     if (response == GTK_RESPONSE_ACCEPT) {
                       // The file system's bytes, whatever their encoding.
                       char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(native));
                       // done receives nullopt on cancel, on close, or when no local filename is
                       // available, and the path otherwise.
                       if (path) chosen = path;
                       g_free(path);
                     }
                     (*done)(std::move(chosen));
                     // Unreferencing here ends the dialog's life after the callback has run; the
                     // boxed callback is freed by the unique_ptr at the end of this handler.
                     g_object_unref(native);
                   }),
                   new Done(std::move(done)));
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(native));
}

}  // namespace platform::linux_backend
