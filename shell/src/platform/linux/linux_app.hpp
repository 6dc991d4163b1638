/*
 * Declares the GTK and WebKitGTK backend object, which implements both App and Application for one
 * window with one web view. It owns the plugins, the set-up hook, an event registry, a command
 * dispatcher and a two-thread worker pool, along with the raw GTK and WebKit handles. Page
 * requests reach the instance through a static C-style scheme callback that forwards to
 * on_ipc_request. Work can be spawned onto the pool and brought back to the GTK thread with
 * run_on_main.
 */
#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <thread>

#include "platform/app.hpp"
#include "platform/dispatcher.hpp"
#include "platform/event_registry.hpp"
#include "platform/worker_pool.hpp"

namespace platform::linux_backend {

// The GTK 3 + WebKitGTK 4.1 backend: one window with one web view serving the embedded
// interface over the "quendry" URI scheme.
class LinuxApp final : public App, public Application {
 public:
  LinuxApp(Context context, std::vector<std::unique_ptr<Plugin>> plugins, SetupHook setup,
           CommandHandler commands);
  ~LinuxApp() override;

  support::Result<void> init();
  int run(RunEventHandler on_event) override;

  void emit(const std::string& event, const Json& payload) override;
  void emit_to(const std::string& label, const std::string& event, const Json& payload) override;
  void request_restart() override;
  void exit() override;
  bool show_and_focus(const std::string& label, const std::string& startup_id) override;
  void run_on_main(std::function<void()> task) override;
  void every(std::chrono::milliseconds interval, std::function<bool()> tick) override;
  void spawn(std::function<void()> task) override;

  // Null until a window has been created, since window_ starts as nullptr.
  GtkWindow* main_window() const { return window_ ? GTK_WINDOW(window_) : nullptr; }
  bool on_main_thread() const { return std::this_thread::get_id() == main_thread_; }

 private:
  void create_main_window();
  void deliver(const std::string& event, const Json& payload);
  void relaunch();
  std::optional<support::Result<Json>> query_window(const Invocation& invocation);
  void on_ipc_request(WebKitURISchemeRequest* request);

  // Static so it can be handed to WebKit as a plain C callback; the gpointer carries the instance.
  static void on_scheme_request_cb(WebKitURISchemeRequest* request, gpointer self);

  Context context_;
  std::vector<std::unique_ptr<Plugin>> plugins_;
  SetupHook setup_;
  EventRegistry events_;
  Dispatcher dispatcher_;
  // Two worker threads; tasks still queued when the app is destroyed are dropped by the pool's
  // destructor, while running ones are awaited.
  WorkerPool pool_{2};
  // Captured when the object is constructed, so on_main_thread is true only on the thread that
  // built the LinuxApp.
  std::thread::id main_thread_ = std::this_thread::get_id();

  WebKitWebContext* web_context_ = nullptr;
  WebKitUserContentManager* content_manager_ = nullptr;
  GtkWidget* window_ = nullptr;
  WebKitWebView* view_ = nullptr;
  bool automation_ = false;
  // Atomic, so it can be read and written without a lock.
  std::atomic<bool> restart_requested_{false};
  bool loop_running_ = false;
  std::optional<support::Error> failure_;  // set-up's error, reported once the loop has ended
};

}  // namespace platform::linux_backend
