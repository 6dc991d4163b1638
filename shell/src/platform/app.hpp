#pragma once

// The small desktop web-view framework the shell is built on: an application builder with
// plugins, one configured window hosting the interface, IPC commands with per-window permissions,
// managed state, events, run-loop events and a restart request. The Linux backend lives in
// linux/; a macOS backend implements the same header.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <typeindex>
#include <vector>

#include "assets/asset_table.hpp"
#include "support/result.hpp"

namespace platform {

using Json = nlohmann::json;

struct Rgba {
  unsigned char red, green, blue, alpha;
};

struct WindowConfig {
  std::string label;
  std::string title;
  std::string entry;  // asset path of the page, e.g. "index.html"
  int width, height;
  int min_width, min_height;
  Rgba background;
  bool resizable = true;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;
  bool decorated = true;
  bool visible = true;
  bool focused = true;
};

// Commands each window label may call; anything else is refused, whatever it is.
class Permissions {
 public:
  void grant(const std::string& label, std::vector<std::string> commands);
  bool allows(const std::string& label, const std::string& command) const;

 private:
  std::map<std::string, std::set<std::string>> granted_;
};

struct AppConfig {
  std::string product_name;
  std::string version;
  std::string identifier;
  WindowConfig window;
  std::string content_security_policy;
  Permissions permissions;
  Json plugins = Json::object();  // each plugin's settings by name, e.g. "updater"
};

// The built configuration: settings plus the embedded interface.
struct Context {
  AppConfig config;
  const assets::AssetTable* assets;
  std::filesystem::path web_data_dir;  // the web view's storage (local storage, caches)
};

// Answers one IPC call, once, from any thread.
class Reply {
 public:
  virtual ~Reply() = default;
  virtual void resolve(Json value) = 0;
  virtual void reject(std::string message) = 0;
};
using ReplyPtr = std::shared_ptr<Reply>;

class App;

struct Invocation {
  std::string window;  // label of the calling window
  std::string command;
  Json args;
  ReplyPtr reply;
};

// Returns false when the handler does not know the command.
using CommandHandler = std::function<bool(App&, Invocation&)>;

enum class RunEvent { Ready, Exit };

class Plugin {
 public:
  virtual ~Plugin() = default;
  // Runs while the application is built, before any window exists.
  virtual void init(App&) {}
  virtual bool handle(App&, Invocation&) { return false; }
};

// Where the bundle's resources and the user's data live.
class Paths {
 public:
  static support::Result<std::filesystem::path> resource_dir();
  static support::Result<std::filesystem::path> user_data_dir();
  // The running executable as it was at the first call: an update swaps the bundle under a
  // running process, after which the OS names the old bundle's new place.
  static support::Result<std::filesystem::path> executable();
};

// The application handle handed to commands, plugins, the set-up hook and run events.
class App {
 public:
  virtual ~App() = default;

  template <class T>
  void manage(std::shared_ptr<T> state) {
    std::lock_guard lock(state_mutex_);
    states_.emplace(std::type_index(typeid(T)), std::move(state));
  }
  template <class T>
  std::shared_ptr<T> state() const {
    std::lock_guard lock(state_mutex_);
    auto it = states_.find(std::type_index(typeid(T)));
    return it == states_.end() ? nullptr : std::static_pointer_cast<T>(it->second);
  }

  const AppConfig& config() const { return config_; }

  // Delivers an event to every page listening for it. Safe from any thread.
  virtual void emit(const std::string& event, const Json& payload) = 0;
  virtual void emit_to(const std::string& label, const std::string& event, const Json& payload) = 0;
  // Runs the exit sequence, then starts the executable again.
  virtual void request_restart() = 0;
  virtual void exit() = 0;
  // Asks the labelled window to show itself and take focus; false when there is no such window.
  // startup_id is the desktop launcher's token for the launch that asked, or empty.
  virtual bool show_and_focus(const std::string& label, const std::string& startup_id) = 0;
  virtual void run_on_main(std::function<void()> task) = 0;
  // Calls tick on the event-loop thread every interval for as long as it answers true.
  virtual void every(std::chrono::milliseconds interval, std::function<bool()> tick) = 0;
  // Runs a task on the worker pool (the asynchronous runtime).
  virtual void spawn(std::function<void()> task) = 0;

 protected:
  explicit App(AppConfig config) : config_(std::move(config)) {}
  // The states end outside the lock: one may wait for a thread that still looks states up.
  void drop_states() {
    std::map<std::type_index, std::shared_ptr<void>> dropped;
    std::lock_guard lock(state_mutex_);
    dropped.swap(states_);
  }

 private:
  AppConfig config_;
  mutable std::mutex state_mutex_;
  std::map<std::type_index, std::shared_ptr<void>> states_;
};

// Called once on the event-loop thread when the application runs, before the window exists, so
// slow work can start early; it must not block. It calls done once, on the event-loop thread:
// success is the Ready event, an error ends the application with the failure report and status 1.
// The window and its page run meanwhile, and a signal or a closed window runs the exit sequence.
using SetupDone = std::function<void(support::Result<void>)>;
using SetupHook = std::function<void(App&, SetupDone done)>;
using RunEventHandler = std::function<void(App&, RunEvent)>;

class Application {
 public:
  virtual ~Application() = default;
  // Runs the event loop to its end; returns the process exit status.
  virtual int run(RunEventHandler on_event) = 0;
};

// From this call on, SIGTERM, SIGINT and SIGHUP end the event loop and so run the exit sequence;
// one that comes before the loop runs is answered as soon as it does. Application::run calls it
// too; calling it first thing in the process leaves no moment of start-up in which they kill it.
void catch_exit_signals();

class Builder {
 public:
  Builder& plugin(std::unique_ptr<Plugin> plugin);
  Builder& setup(SetupHook hook);
  Builder& commands(CommandHandler handler);
  support::Result<std::unique_ptr<Application>> build(Context context);

 private:
  std::vector<std::unique_ptr<Plugin>> plugins_;
  SetupHook setup_;
  CommandHandler commands_;
};

}  // namespace platform
