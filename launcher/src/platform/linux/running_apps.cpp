/*
 * Scans /proc for processes of the current user whose executable lies inside a .app bundle. It
 * reads each such bundle's identifier through read_bundle and reports whether any equals the one
 * asked for.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <system_error>

#include "platform/platform.hpp"

namespace launcher::platform {
namespace {

bool ends_with_app(const std::filesystem::path& dir) { return dir.extension() == ".app"; }

// The bundle an executable runs from: X.app/Contents/MacOS/exe, or X.app/exe for a flat app.
std::filesystem::path bundle_of(const std::filesystem::path& executable) {
  // For /a/X.app/Contents/MacOS/exe, dir is .../MacOS and contents .../Contents, so /a/X.app is
  // answered; for /a/X.app/exe the second test answers /a/X.app.
  auto dir = executable.parent_path();
  auto contents = dir.parent_path();
  if (dir.filename() == "MacOS" && contents.filename() == "Contents" &&
      ends_with_app(contents.parent_path()))
    return contents.parent_path();
  if (ends_with_app(dir)) return dir;
  return {};
}

}  // namespace

bool app_running(const std::string& identifier) {
  std::error_code error;
  std::filesystem::directory_iterator processes("/proc", error);
  // Without /proc no process can be seen, so nothing counts as running.
  if (error) return false;
  const uid_t uid = getuid();
  std::map<std::filesystem::path, std::string> identifiers;
  for (const auto& entry : processes) {
    auto name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    struct stat info {};
    if (stat(entry.path().c_str(), &info) != 0 || info.st_uid != uid) continue;
    auto executable = std::filesystem::read_symlink(entry.path() / "exe", error);
    if (error) continue;
    auto text = executable.string();
    // A process whose executable file was removed has a link ending in " (deleted)", which names
    // no bundle on disk.
    if (text.ends_with(" (deleted)")) continue;
    auto bundle = bundle_of(executable);
    if (bundle.empty()) continue;
    auto known = identifiers.find(bundle);
    if (known == identifiers.end()) {
      auto read = read_bundle(bundle);
      // An unreadable bundle is cached as an empty identifier, which never matches; several
      // processes of one bundle cost one read.
      known = identifiers.emplace(bundle, read ? read->identifier : std::string()).first;
    }
    if (!known->second.empty() && known->second == identifier) return true;
  }
  return false;
}

}  // namespace launcher::platform
