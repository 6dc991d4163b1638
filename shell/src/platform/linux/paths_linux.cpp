/*
 * Resolves the running executable, the resource folder two levels above it, and the per-user data
 * folder from XDG_DATA_HOME or HOME.
 */
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "platform/app.hpp"

namespace platform {

namespace fs = std::filesystem;
using support::Error;
using support::Result;

Result<fs::path> Paths::executable() {
  // Computed once and cached, error included, so a failed readlink stays failed for every later
  // call. One byte is held back, and the string is built from exactly n bytes because readlink
  // does not add a terminator.
  static const Result<fs::path> resolved = []() -> Result<fs::path> {
    char buffer[PATH_MAX];
    ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n < 0) return support::last_os_error();
    return fs::path(std::string(buffer, static_cast<size_t>(n)));
  }();
  return resolved;
}

// The executable sits in <bundle>/Contents/MacOS; resources are beside it in Contents/Resources.
Result<fs::path> Paths::resource_dir() {
  auto exe = executable();
  if (!exe) return exe.error();
  // For example, /opt/app/Contents/MacOS/quendry gives /opt/app/Contents/Resources.
  return exe->parent_path().parent_path() / "Resources";
}

Result<fs::path> Paths::user_data_dir() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // Only an absolute XDG_DATA_HOME is used; an empty or relative value falls back to
  // HOME/.local/share.
  if (xdg && *xdg == '/') return fs::path(xdg);
  const char* home = std::getenv("HOME");
  if (!home || *home != '/') {
    return Error{"could not resolve the user's data directory: HOME is not set"};
  }
  return fs::path(home) / ".local" / "share";
}

}  // namespace platform
