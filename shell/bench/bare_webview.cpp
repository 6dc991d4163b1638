// A bare GTK 3 window with one WebKitWebView loading a small page: the floor against which the
// start-up bench reads the shell. It answers WebKitWebDriver the way the shell does, so both are
// measured the same way.
#include <webkit2/webkit2.h>

#include "support/trace.hpp"

namespace {

// The page is inline and loaded with load_html, so nothing is fetched from disk or the network.
constexpr const char* kPage =
    "<!doctype html><html><head><title>Bare</title></head>"
    "<body style=\"background:#0b0c0e;color:#eee;font:16px sans-serif\"><h1>Bare web view</h1>"
    "<p>A small page.</p></body></html>";

// When a WebDriver session starts, the session is given an application name, and every
// create-web-view request is answered with the one existing view rather than a new one.
void on_automation_started(WebKitWebContext*, WebKitAutomationSession* session, gpointer view) {
  WebKitApplicationInfo* info = webkit_application_info_new();
  webkit_application_info_set_name(info, "Bare");
  webkit_automation_session_set_application_info(session, info);
  webkit_application_info_unref(info);
  g_signal_connect(session, "create-web-view",
                   G_CALLBACK(+[](WebKitAutomationSession*, gpointer view) { return view; }), view);
}

}  // namespace

int main(int argc, char** argv) {
  support::trace_mark("main");
  gtk_init(&argc, &argv);
  support::trace_mark("gtk ready");
  WebKitWebContext* context = webkit_web_context_get_default();
  // Automation is switched on only when WEBKIT_INSPECTOR_SERVER is set.
  // is-controlled-by-automation is passed to g_object_new because WebKit accepts it only at
  // construction.
  const bool automation = g_getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "is-controlled-by-automation", automation, nullptr));
  if (automation) {
    webkit_web_context_set_automation_allowed(context, TRUE);
    g_signal_connect(context, "automation-started", G_CALLBACK(on_automation_started), view);
  }

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1440, 960);
  gtk_container_add(GTK_CONTAINER(window), view);
  // Destroying the window ends gtk_main, and the view's close signal destroys the window, so a
  // page close request also ends the program.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  g_signal_connect_swapped(view, "close", G_CALLBACK(gtk_widget_destroy), window);
  gtk_widget_show_all(window);
  webkit_web_view_load_html(WEBKIT_WEB_VIEW(view), kPage, "about:blank");
  support::trace_mark("window created");
  // This is connected after the load starts, but gtk_main has not run yet, so the committed and
  // finished events, which arrive through the main loop, are not missed.
  g_signal_connect(view, "load-changed", G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event) {
                     if (event == WEBKIT_LOAD_COMMITTED) support::trace_mark("page committed");
                     if (event == WEBKIT_LOAD_FINISHED) support::trace_mark("page finished");
                   }),
                   nullptr);
  gtk_main();
  return 0;
}
