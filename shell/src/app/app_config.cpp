/*
 * Assembles the shell's fixed application configuration. It sets the window geometry and
 * background, builds a content security policy from a directive table, grants the main window its
 * command allow-list, and fills an updater plugin section from build settings. make_app_config
 * builds a fresh value on each call.
 */
#include "app/app_config.hpp"

#include <utility>
#include <vector>

#include "app/build_settings.hpp"

namespace app {

namespace {

std::string content_security_policy() {
  // The page reaches the engine directly on any loopback port; IPC goes through the web view's
  // message handler, and our own scheme serves everything else.
  const std::vector<std::pair<const char*, const char*>> directives{
      {"default-src", "'self'"},
      {"script-src", "'self'"},
      {"style-src", "'self' 'unsafe-inline'"},
      {"img-src", "'self' blob: data:"},
      {"connect-src", "quendry: http://127.0.0.1:*"},
      {"font-src", "'self'"},
      {"object-src", "'none'"},
      {"frame-src", "'none'"},
  };
  std::string policy;
  // Directives are joined with "; " in table order, giving for example "default-src 'self';
  // script-src 'self'; ...".
  for (const auto& [name, sources] : directives) {
    if (!policy.empty()) policy += "; ";
    policy += std::string(name) + " " + sources;
  }
  return policy;
}

// Commands not in this list are not granted to the main window. The last four are the ones
// handle_command serves.
std::vector<std::string> main_window_commands() {
  return {// events
          "event.listen", "event.unlisten", "event.emit", "event.emit_to",
          // window and web view queries
          "window.title", "window.inner_size", "window.is_maximized", "window.is_focused",
          "window.scale_factor", "window.theme", "window.toggle_maximize",
          // path helpers
          "path.join", "path.normalize", "path.resolve", "path.basename", "path.dirname",
          "path.extname",
          // application information
          "app.name", "app.version", "app.identifier", "app.bundle_type",
          // native dialogs
          "dialog.open", "dialog.save",
          // the shell's own commands
          "connection", "update_status", "check_for_updates", "restart_to_update"};
}

platform::Json updater_section() {
  platform::Json endpoints = platform::Json::array();
  // An empty endpoint string leaves the array empty rather than holding an empty entry. The public
  // key and CA file are passed through as they are.
  if (*build::kUpdateEndpoint) endpoints.push_back(build::kUpdateEndpoint);
  return {
      {"endpoints", endpoints}, {"pubkey", build::kUpdatePubkey}, {"caFile", build::kUpdateCaFile}};
}

}  // namespace

platform::AppConfig make_app_config() {
  platform::AppConfig config;
  config.product_name = kProductName;
  config.version = build::kVersion;
  config.identifier = build::kBundleIdentifier;
  config.window = platform::WindowConfig{
      .label = kMainWindow,
      .title = kProductName,
      .entry = "index.html",
      .width = 1440,
      .height = 960,
      .min_width = 720,
      .min_height = 620,
      .background = {11, 12, 14, 255},
  };
  config.content_security_policy = content_security_policy();
  config.permissions.grant(kMainWindow, main_window_commands());
  config.plugins["updater"] = updater_section();
  return config;
}

}  // namespace app
