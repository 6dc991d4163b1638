/*
 * Filters the process environment down to a fixed set of names. Each "NAME=value" entry is split
 * at its first '=' and its name checked by passes against the engine and session tables, any LC_
 * name, and XDG_ names other than the activation token. Kept entries are copied whole, in their
 * original order.
 */
#include "environment.hpp"

#include <array>
#include <string_view>

namespace launcher {
namespace {

constexpr std::array<std::string_view, 7> engine_variables = {
    "ORVEL_ENGINE_PORT",  "ORVEL_ENGINE_TOKEN",    "ORVEL_PROJECT_ID", "ORVEL_PERF_RECORD",
    "ORVEL_PERF_AUTORUN", "ORVEL_PERF_OUTPUT_DIR", "ORVEL_DATA_DIR"};

constexpr std::array<std::string_view, 11> session_variables = {"HOME",
                                                                "USER",
                                                                "LOGNAME",
                                                                "SHELL",
                                                                "PATH",
                                                                "LANG",
                                                                "TZ",
                                                                "DISPLAY",
                                                                "WAYLAND_DISPLAY",
                                                                "XAUTHORITY",
                                                                "DBUS_SESSION_BUS_ADDRESS"};

// Exact matches against both tables come first, then the prefix rules: "LC_ALL" passes by its
// prefix, "LD_LIBRARY_PATH" by none.
bool passes(std::string_view name) {
  for (auto known : engine_variables)
    if (name == known) return true;
  for (auto known : session_variables)
    if (name == known) return true;
  if (name.starts_with("LC_")) return true;
  // The activation token would raise the app's window; the preview opens in the background.
  return name.starts_with("XDG_") && name != "XDG_ACTIVATION_TOKEN";
}

}  // namespace

std::vector<std::string> app_environment(char** envp) {
  std::vector<std::string> kept;
  // A null envp gives an empty result; otherwise the loop stops at the null entry that ends the
  // array.
  for (char** entry = envp; entry != nullptr && *entry != nullptr; ++entry) {
    std::string_view text(*entry);
    auto equals = text.find('=');
    // An entry without '=' has no name to check and is dropped.
    if (equals == std::string_view::npos) continue;
    if (passes(text.substr(0, equals))) kept.emplace_back(text);
  }
  return kept;
}

}  // namespace launcher
