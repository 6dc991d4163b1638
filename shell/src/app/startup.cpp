/*
 * Runs the desktop application from start to exit status. It builds the configuration context on a
 * big-stack thread, then assembles single-instance, dialog and process plugins, the set-up hook
 * and the command handler into an app and runs its loop. Set-up launches the engine and, once it
 * is ready, starts the updater. The exit event stops the engine and tells the updater whether that
 * stop was confirmed. Failures before the app is built return 101, and a failed build returns 1.
 */
#include "app/startup.hpp"

#include <cstdlib>
#include <iostream>

#include "app/app_config.hpp"
#include "app/big_stack_thread.hpp"
#include "app/build_settings.hpp"
#include "app/command_bridge.hpp"
#include "app/engine_setup.hpp"
#include "platform/dialog_plugin.hpp"
#include "platform/linux/file_dialogs.hpp"
#include "platform/linux/single_instance.hpp"
#include "platform/process_plugin.hpp"
#include "support/trace.hpp"
#include "updates/updates.hpp"

namespace app {

namespace {

using support::Result;

std::optional<std::string> env(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::optional<std::string>(value) : std::nullopt;
}

engine::PathInputs path_inputs() {
  return engine::PathInputs{
      .resource_dir = platform::Paths::resource_dir,
      .user_data_dir = platform::Paths::user_data_dir,
      .orvel_data_dir = env("ORVEL_DATA_DIR"),
      .source_resources = build::kSourceResources,
  };
}

Result<platform::Context> build_context() {
  platform::Context context{make_app_config(), &assets::embedded_assets(), {}};
  if (!context.assets->find(assets::kEntryDocument)) {
    return support::Error{"the embedded interface has no index.html"};
  }
  // The web view keeps its storage beside the engine's files; without a data directory it
  // falls back to a folder WebKit chooses.
  if (auto data_dir = engine::resolve_data_dir(path_inputs())) {
    context.web_data_dir = *data_dir / "WebKit";
  }
  return context;
}

// The updater starts once the engine is ready; it logs beside the engine's files.
void set_up(platform::App& app, platform::SetupDone done) {
  set_up_engine(app, {path_inputs(), process::current_environment()},
                [&app, done](support::Result<void> outcome) {
                  auto engine = app.state<engine::Engine>();
                  auto executable = platform::Paths::executable();
                  if (outcome && engine && executable) {
                    updates::start(app, {.log = engine->updater_log(), .executable = *executable});
                  }
                  done(std::move(outcome));
                });
}

void on_run_event(platform::App& app, platform::RunEvent event) {
  if (event != platform::RunEvent::Exit) return;
  bool confirmed = false;
  // stop reports whether the engine's exit was confirmed. With no engine managed, confirmed stays
  // false.
  if (auto engine = app.state<engine::Engine>()) confirmed = engine->stop();
  updates::on_exit(app, confirmed);
}

}  // namespace

int run(int argc, char** argv) {
  (void)platform::Paths::executable();
  platform::catch_exit_signals();
  support::trace_mark("main");
  std::optional<Result<platform::Context>> context;
  // context is written on the helper thread and read only after run_on_big_stack has joined it. A
  // thread failure leaves it unset, which is why that check comes first.
  auto thread = run_on_big_stack([&] { context = build_context(); });
  if (!thread) {
    std::cerr << thread.error().message << std::endl;
    return 101;
  }
  support::trace_mark("context built");
  if (!context->ok()) {
    std::cerr << "Quendry: " << context->error().message << std::endl;
    return 101;
  }

  std::vector<std::string> args(argv, argv + argc);
  platform::Builder builder;
  builder
      .plugin(std::make_unique<platform::linux_backend::SingleInstancePlugin>(
          build::kBundleIdentifier, args,
          [](platform::App& app, const platform::linux_backend::LaunchNotice& notice) {
            // A launch notice shows and focuses the main window, passing along its startup id.
            app.show_and_focus(kMainWindow, notice.startup_id);
          }))
      .plugin(std::make_unique<platform::DialogPlugin>(
          std::make_unique<platform::linux_backend::GtkFileDialogs>()))
      .plugin(std::make_unique<platform::ProcessPlugin>())
      .setup(set_up)
      .commands(handle_command);

  auto application = builder.build(std::move(context->value()));
  if (!application) {
    std::cerr << "Quendry could not start: " << application.error().message << std::endl;
    return 1;
  }
  return application.value()->run(on_run_event);
}

}  // namespace app
