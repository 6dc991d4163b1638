/*
 * Runs the Linux backend: one GTK window holding a WebKit view whose pages come from the custom
 * scheme. init starts the plugins and then GTK; run starts the optional set-up hook, builds the
 * window, spins the GTK main loop, then reports exit and may relaunch. The scheme handler sends
 * the IPC path to on_ipc_request, which checks the caller and body before passing an Invocation to
 * the dispatcher, and serves every other path as an asset. Events return to the page as script
 * posted to the main loop, and only while the registry records a listener.
 */
#include "platform/linux/linux_app.hpp"

#include <glib-unix.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>

#include "platform/backend.hpp"
#include "platform/linux/asset_scheme.hpp"
#include "platform/linux/ipc_bridge_script.hpp"
#include "platform/linux/script_reply.hpp"
#include "process/child_process.hpp"
#include "support/trace.hpp"

namespace {

// Returning G_SOURCE_CONTINUE keeps the signal source installed for later signals; the level check
// makes a signal outside gtk_main a no-op instead of a quit with no loop to end.
gboolean quit_on_signal(gpointer) {
  if (gtk_main_level() > 0) gtk_main_quit();
  return G_SOURCE_CONTINUE;
}

}  // namespace

namespace platform {

support::Result<std::unique_ptr<Application>> make_application(
    Context context, std::vector<std::unique_ptr<Plugin>> plugins, SetupHook setup,
    CommandHandler commands) {
  auto app = std::make_unique<linux_backend::LinuxApp>(std::move(context), std::move(plugins),
                                                       std::move(setup), std::move(commands));
  auto ready = app->init();
  // When init fails, for example with no display, the error is returned and the app object is
  // destroyed.
  if (!ready) return ready.error();
  return std::unique_ptr<Application>(std::move(app));
}

void catch_exit_signals() {
  // The once flag keeps repeated calls from adding a second GLib source for each signal.
  static std::once_flag once;
  std::call_once(once, [] {
    for (int sig : {SIGTERM, SIGINT, SIGHUP}) g_unix_signal_add(sig, quit_on_signal, nullptr);
  });
}

}  // namespace platform

namespace platform::linux_backend {

namespace {

constexpr const char* kScheme = "quendry";
constexpr const char* kOrigin = "quendry://localhost";
constexpr const char* kIpcPath = "/__quendry_ipc";

// The window's own colour shows until the page paints.
void paint_background(GtkWidget* window, Rgba colour) {
  // 96 bytes holds the fixed text plus three integers and one alpha value; colour 255,255,255,255
  // gives "rgba(255,255,255,1.000)".
  char css[96];
  std::snprintf(css, sizeof css, "window { background-color: rgba(%d,%d,%d,%.3f); }", colour.red,
                colour.green, colour.blue, colour.alpha / 255.0);
  GtkCssProvider* provider = gtk_css_provider_new();
  gtk_css_provider_load_from_data(provider, css, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(provider),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The style context holds its own reference to the provider, so dropping this one keeps the
  // style in place.
  g_object_unref(provider);
}

struct MainTask {
  std::function<void()> run;
};

gboolean run_main_task(gpointer data) {
  // The unique_ptr frees the task once run returns, and G_SOURCE_REMOVE makes each posted task run
  // exactly once.
  std::unique_ptr<MainTask> task(static_cast<MainTask*>(data));
  task->run();
  return G_SOURCE_REMOVE;
}

}  // namespace

LinuxApp::LinuxApp(Context context, std::vector<std::unique_ptr<Plugin>> plugins, SetupHook setup,
                   CommandHandler commands)
    : App(context.config),
      context_(std::move(context)),
      plugins_(std::move(plugins)),
      setup_(std::move(setup)),
      dispatcher_(*this, plugins_, std::move(commands), events_,
                  [this](const Invocation& inv) { return query_window(inv); }) {}

LinuxApp::~LinuxApp() {
  // The window goes first; its destroy handler clears window_ and view_, and the content manager
  // and web context are released after the view that used them.
  if (window_) gtk_widget_destroy(window_);
  if (content_manager_) g_object_unref(content_manager_);
  if (web_context_) g_object_unref(web_context_);
}

support::Result<void> LinuxApp::init() {
  // Plugins come first: the single-instance plugin ends a second launch before any window exists.
  for (auto& plugin : plugins_) plugin->init(*this);
  support::trace_mark("plugins ready");
  // gtk_init_check reports failure instead of aborting when no display can be opened, which turns
  // that case into an error result.
  if (!gtk_init_check(nullptr, nullptr)) return support::Error{"cannot open the display"};
  support::trace_mark("gtk ready");
  return {};
}

void LinuxApp::create_main_window() {
  const auto& config = context_.config.window;

  std::string data = (context_.web_data_dir / "data").string();
  std::string cache = (context_.web_data_dir / "cache").string();
  WebKitWebsiteDataManager* data_manager = webkit_website_data_manager_new(
      "base-data-directory", data.c_str(), "base-cache-directory", cache.c_str(), nullptr);
  web_context_ = webkit_web_context_new_with_website_data_manager(data_manager);
  g_object_unref(data_manager);

  // Every quendry: request, asset and IPC alike, reaches on_scheme_request_cb with this app as
  // user data.
  webkit_web_context_register_uri_scheme(web_context_, kScheme, on_scheme_request_cb, this,
                                         nullptr);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(web_context_);
  // Marking the scheme secure and CORS-enabled lets pages served from it fetch against the same
  // scheme, which the bridge script relies on for its POSTs to the IPC path.
  webkit_security_manager_register_uri_scheme_as_secure(security, kScheme);
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, kScheme);
  support::trace_mark("web context built");
  g_signal_connect(web_context_, "initialize-web-extensions",
                   G_CALLBACK(+[](WebKitWebContext*, gpointer) {
                     support::trace_mark("web process launching");
                   }),
                   nullptr);

  // WebKit's remote inspector is already open when the driver sets this variable; automation is
  // allowed then and never otherwise.
  automation_ = g_getenv("WEBKIT_INSPECTOR_SERVER") != nullptr;
  if (automation_) {
    webkit_web_context_set_automation_allowed(web_context_, TRUE);
    g_signal_connect(
        web_context_, "automation-started",
        G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer self) {
          auto* app = static_cast<LinuxApp*>(self);
          WebKitApplicationInfo* info = webkit_application_info_new();
          webkit_application_info_set_name(info, app->config().product_name.c_str());
          webkit_automation_session_set_application_info(session, info);
          webkit_application_info_unref(info);
          g_signal_connect(session, "create-web-view",
                           G_CALLBACK(+[](WebKitAutomationSession*, gpointer self) {
                             // The automation session receives the existing main view, so a driver
                             // works against the single window instead of opening another.
                             return static_cast<LinuxApp*>(self)->view_;
                           }),
                           self);
        }),
        this);
  }

  content_manager_ = webkit_user_content_manager_new();
  // The bridge runs in the top frame only and before page scripts, so __QUENDRY_DESKTOP__ exists
  // when the interface starts.
  WebKitUserScript* bridge =
      webkit_user_script_new(kIpcBridgeScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_manager_, bridge);
  webkit_user_script_unref(bridge);

  view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web_context_,
                                       "user-content-manager", content_manager_,
                                       "is-controlled-by-automation", automation_, nullptr));
  GdkRGBA background{config.background.red / 255.0, config.background.green / 255.0,
                     config.background.blue / 255.0, config.background.alpha / 255.0};
  webkit_web_view_set_background_color(view_, &background);
  WebKitSettings* settings = webkit_web_view_get_settings(view_);
  webkit_settings_set_enable_developer_extras(settings, automation_);
  // The page may put text on the clipboard from a user gesture but never read it: what a user
  // copied elsewhere is not the page's to see.
  webkit_settings_set_javascript_can_access_clipboard(settings, FALSE);
  support::trace_mark("web view built");

  // A reloaded page starts without listeners; so does the registry.
  g_signal_connect(view_, "load-changed",
                   G_CALLBACK(+[](WebKitWebView*, WebKitLoadEvent event, gpointer self) {
                     auto* app = static_cast<LinuxApp*>(self);
                     if (event == WEBKIT_LOAD_COMMITTED) support::trace_mark("page committed");
                     if (event == WEBKIT_LOAD_FINISHED) support::trace_mark("page finished");
                     // LOAD_STARTED arrives before the new document runs, so the old page's
                     // listeners are cleared before the new bridge registers its own.
                     if (event == WEBKIT_LOAD_STARTED) {
                       app->events_.forget_window(app->config().window.label);
                     }
                   }),
                   this);
  // A page or the automation driver closing the view closes the window, which ends the app.
  g_signal_connect(view_, "close", G_CALLBACK(+[](WebKitWebView*, gpointer self) {
                     auto* app = static_cast<LinuxApp*>(self);
                     if (app->window_) gtk_widget_destroy(app->window_);
                   }),
                   this);
  // The window shows only our own pages; other navigations are refused.
  g_signal_connect(
      view_, "decide-policy",
      G_CALLBACK(+[](WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                     gpointer) -> gboolean {
        // Other decision types, such as new-window and response decisions, are left to WebKit's
        // default by returning FALSE.
        if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
        auto* action = webkit_navigation_policy_decision_get_navigation_action(
            WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        std::string_view target(uri ? uri : "");
        if (target.starts_with(std::string(kOrigin) + "/") || target == "about:blank") {
          return FALSE;
        }
        webkit_policy_decision_ignore(decision);
        return TRUE;
      }),
      nullptr);

  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window_), config.title.c_str());
  gtk_window_set_default_size(GTK_WINDOW(window_), config.width, config.height);
  GdkGeometry hints{};
  hints.min_width = config.min_width;
  hints.min_height = config.min_height;
  // Only GDK_HINT_MIN_SIZE is passed, so the other zeroed fields of hints are not read.
  gtk_window_set_geometry_hints(GTK_WINDOW(window_), nullptr, &hints, GDK_HINT_MIN_SIZE);
  gtk_window_set_resizable(GTK_WINDOW(window_), config.resizable);
  gtk_window_set_decorated(GTK_WINDOW(window_), config.decorated);
  gtk_window_set_deletable(GTK_WINDOW(window_), config.closable);
  GdkWindowTypeHint hint = GDK_WINDOW_TYPE_HINT_NORMAL;
  gtk_window_set_type_hint(GTK_WINDOW(window_), hint);
  paint_background(window_, config.background);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  // Clearing window_ and view_ lets deliver, query_window and the destructor see that the window
  // is gone. Quitting only while the loop runs avoids calling gtk_main_quit outside gtk_main, for
  // example when run destroys the window after the loop.
  g_signal_connect(window_, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer self) {
                     auto* app = static_cast<LinuxApp*>(self);
                     app->window_ = nullptr;
                     app->view_ = nullptr;
                     if (app->loop_running_) gtk_main_quit();
                   }),
                   this);
  if (config.visible) gtk_widget_show_all(window_);
  if (config.focused) gtk_window_present(GTK_WINDOW(window_));
  support::trace_mark("window shown");

  std::string entry = std::string(kOrigin) + "/" + config.entry;
  webkit_web_view_load_uri(view_, entry.c_str());
}

int LinuxApp::run(RunEventHandler on_event) {
  // Ignoring SIGPIPE turns a write to a closed pipe into an error return instead of ending the
  // process.
  signal(SIGPIPE, SIG_IGN);
  catch_exit_signals();

  // Set-up starts first so its slow work (the engine) overlaps the window's and the page's start.
  if (setup_) {
    // The completion may come before or after the window exists. On failure it stores the error
    // and quits the loop if one is running. If it fails synchronously, failure_ is already set at
    // the check below, so no window is built.
    setup_(*this, [this, on_event](support::Result<void> outcome) {
      if (outcome) {
        on_event(*this, RunEvent::Ready);
        return;
      }
      failure_ = outcome.error();
      if (loop_running_) gtk_main_quit();
    });
  }
  if (!failure_) {
    create_main_window();
    support::trace_mark("window created");
    loop_running_ = true;
    gtk_main();
    loop_running_ = false;
  }
  // A set-up failure wins even after a normal loop: the exit code is 1 and RunEvent::Exit is never
  // sent.
  if (failure_) {
    if (window_) gtk_widget_destroy(window_);
    drop_states();
    std::cerr << "Quendry could not start: " << failure_->message << std::endl;
    return 1;
  }

  on_event(*this, RunEvent::Exit);
  if (window_) gtk_widget_destroy(window_);
  drop_states();
  // The relaunch happens after the window is gone and the states are dropped, and run still
  // returns 0 whatever the relaunch does.
  if (restart_requested_) relaunch();
  return 0;
}

void LinuxApp::relaunch() {
  auto exe = Paths::executable();
  // The new process must find the single-instance lock free.
  plugins_.clear();
  if (!exe) {
    std::cerr << "Quendry could not restart: " << exe.error().message << std::endl;
    return;
  }
  process::Spawn spawn;
  spawn.program = *exe;
  spawn.env = process::current_environment();
  spawn.stdin_fd = -1;
  spawn.new_session = true;
  auto child = process::ChildProcess::start(spawn);
  // The parent does not wait for the child; a start failure is only printed.
  if (!child) std::cerr << "Quendry could not restart: " << child.error().message << std::endl;
}

void LinuxApp::emit(const std::string& event, const Json& payload) {
  // Only labels registered for the event are visited, and emit_to then keeps just this app's
  // single window.
  for (const auto& label : events_.listeners_of(event)) emit_to(label, event, payload);
}

void LinuxApp::emit_to(const std::string& label, const std::string& event, const Json& payload) {
  if (label != config().window.label) return;
  // event and payload are copied into the task, because the caller's references may be gone by the
  // time the main loop runs it.
  run_on_main([this, event, payload] { deliver(event, payload); });
}

void LinuxApp::deliver(const std::string& event, const Json& payload) {
  // Listening is checked again on the main thread, since the page may have reloaded or unlistened
  // between emit and delivery.
  if (!view_ || !events_.listens(config().window.label, event)) return;
  // JSON text escaped to ASCII is a valid JavaScript literal.
  std::string script = "window.__QUENDRY_DISPATCH__ && window.__QUENDRY_DISPATCH__(" +
                       Json(event).dump(-1, ' ', true) + ", " + payload.dump(-1, ' ', true) + ");";
  // The script's result is never awaited: there is no cancellable and no callback.
  webkit_web_view_evaluate_javascript(view_, script.c_str(), -1, nullptr, nullptr, nullptr, nullptr,
                                      nullptr);
}

void LinuxApp::request_restart() {
  // run reads this flag after the loop ends and relaunches then.
  restart_requested_ = true;
  exit();
}

void LinuxApp::exit() {
  run_on_main([this] {
    // Posting the quit lets exit be called from any thread; if no loop is running when the task
    // runs, it does nothing.
    if (loop_running_) gtk_main_quit();
  });
}

bool LinuxApp::show_and_focus(const std::string& label, const std::string& startup_id) {
  if (label != config().window.label) return false;
  run_on_main([this, startup_id] {
    if (!window_) return;
    gtk_widget_show(window_);
    // The launcher's id ends its busy cursor, and its "_TIME<n>" is the moment of the user's
    // click, which lets the window manager raise the window past its focus-stealing prevention.
    guint32 time = GDK_CURRENT_TIME;
    if (!startup_id.empty()) {
      gdk_notify_startup_complete_with_id(startup_id.c_str());
      // For an id ending in "_TIME12345", strtoul starts five characters past the marker and reads
      // 12345; with no marker the time stays GDK_CURRENT_TIME.
      if (auto at = startup_id.rfind("_TIME"); at != std::string::npos) {
        time = static_cast<guint32>(std::strtoul(startup_id.c_str() + at + 5, nullptr, 10));
      }
    }
    gtk_window_present_with_time(GTK_WINDOW(window_), time);
  });
  return true;
}

void LinuxApp::run_on_main(std::function<void()> task) {
  // g_idle_add may be called from any thread; the task runs later on the main loop, and
  // run_main_task frees it.
  g_idle_add(run_main_task, new MainTask{std::move(task)});
}

void LinuxApp::every(std::chrono::milliseconds interval, std::function<bool()> tick) {
  using Tick = std::function<bool()>;
  // GLib owns the heap Tick and deletes it through the destroy notify once tick returns false or
  // the source is removed; while tick returns true, the timer keeps firing.
  g_timeout_add_full(
      G_PRIORITY_DEFAULT, static_cast<guint>(interval.count()),
      [](gpointer data) -> gboolean {
        return (*static_cast<Tick*>(data))() ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
      },
      new Tick(std::move(tick)), [](gpointer data) { delete static_cast<Tick*>(data); });
}

void LinuxApp::spawn(std::function<void()> task) { pool_.post(std::move(task)); }

std::optional<support::Result<Json>> LinuxApp::query_window(const Invocation& inv) {
  const std::string& cmd = inv.command;
  // Non-window commands get nullopt so the dispatcher moves on. A window command while the window
  // is closed is answered with an error instead.
  if (!cmd.starts_with("window.")) return std::nullopt;
  if (!window_) return support::Result<Json>(support::Error{"the window is closed"});
  GtkWindow* window = GTK_WINDOW(window_);
  if (cmd == "window.title") return support::Result<Json>(Json(gtk_window_get_title(window)));
  if (cmd == "window.inner_size") {
    GtkAllocation size;
    // inner_size is the web view's allocation, not the window's size, for example {"width": 800,
    // "height": 600}.
    gtk_widget_get_allocation(GTK_WIDGET(view_), &size);
    return support::Result<Json>(Json{{"width", size.width}, {"height", size.height}});
  }
  if (cmd == "window.is_maximized")
    return support::Result<Json>(Json(bool(gtk_window_is_maximized(window))));
  if (cmd == "window.is_focused")
    return support::Result<Json>(Json(bool(gtk_window_is_active(window))));
  if (cmd == "window.scale_factor")
    return support::Result<Json>(Json(gtk_widget_get_scale_factor(window_)));
  if (cmd == "window.theme") {
    gboolean dark = FALSE;
    // Only GTK's prefer-dark setting decides whether the answer is "dark" or "light".
    g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
    return support::Result<Json>(Json(dark ? "dark" : "light"));
  }
  if (cmd == "window.toggle_maximize") {
    if (gtk_window_is_maximized(window)) {
      gtk_window_unmaximize(window);
    } else {
      gtk_window_maximize(window);
    }
    return support::Result<Json>(Json(nullptr));
  }
  // An unknown "window." command also gives nullopt, leaving it to the handlers that come after.
  return std::nullopt;
}

// The page's POST to the IPC path, with {"command": name, "args": {...}} as its body.
void LinuxApp::on_ipc_request(WebKitURISchemeRequest* request) {
  // The reply is shared so it can outlive this call when a handler answers later, as the dialog
  // plugin does after its dialog closes.
  auto answer = std::make_shared<ScriptReply>(*this, request, config().content_security_policy);
  // Only our own page may call the shell.
  WebKitWebView* from = webkit_uri_scheme_request_get_web_view(request);
  // The request must come from the main view, and that view's current URI must lie under the app's
  // origin; a view showing about:blank is refused.
  const char* uri = from && from == view_ ? webkit_web_view_get_uri(from) : nullptr;
  if (!uri || !std::string_view(uri).starts_with(std::string(kOrigin) + "/")) {
    answer->reject("Commands are only accepted from the application's own page.");
    return;
  }
  const char* method = webkit_uri_scheme_request_get_http_method(request);
  if (!method || std::string_view(method) != "POST") {
    answer->reject("A command is sent as a POST.");
    return;
  }
  std::string text;
  if (GInputStream* body = webkit_uri_scheme_request_get_http_body(request)) {
    char chunk[8192];
    gssize read;
    // The body is read synchronously in 8 KiB chunks until end of stream; a read returning -1 on
    // error also ends the loop, leaving whatever text was read.
    while ((read = g_input_stream_read(body, chunk, sizeof chunk, nullptr, nullptr)) > 0) {
      text.append(chunk, static_cast<size_t>(read));
    }
    g_object_unref(body);
  }
  // With exceptions off, parse returns a discarded value for malformed text instead of throwing.
  Json message = Json::parse(text, nullptr, false);
  if (message.is_discarded()) {
    answer->reject("A command and its arguments must be JSON values of well-formed text.");
    return;
  }
  if (!message.is_object() || !message.contains("command") || !message["command"].is_string()) {
    answer->reject("A command needs a name.");
    return;
  }
  // The window label comes from config, never from the page. A missing "args" becomes an empty
  // object, while a non-object args is passed on as it is.
  Invocation invocation{config().window.label, message["command"].get<std::string>(),
                        message.value("args", Json::object()), answer};
  dispatcher_.dispatch(std::move(invocation));
}

void LinuxApp::on_scheme_request_cb(WebKitURISchemeRequest* request, gpointer self) {
  auto* app = static_cast<LinuxApp*>(self);
  const char* path = webkit_uri_scheme_request_get_path(request);
  // Only the exact path "/__quendry_ipc" is IPC; "/__quendry_ipc/x" is looked up as an asset like
  // any other path.
  if (path && std::string_view(path) == kIpcPath) {
    app->on_ipc_request(request);
    return;
  }
  support::trace_mark("asset asked");
  serve_asset(request, *app->context_.assets, app->config().content_security_policy);
}

}  // namespace platform::linux_backend
