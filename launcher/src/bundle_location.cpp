/*
 * Turns a command-line argument into an absolute, normalized bundle path, following a
 * WrappedBundle entry to the app it leads to.
 */
#include "bundle_location.hpp"

#include <system_error>

namespace launcher {

std::filesystem::path bundle_location(const std::filesystem::path& argument) {
  std::error_code error;
  auto location = std::filesystem::absolute(argument, error).lexically_normal();
  if (error) return {};
  // A trailing slash leaves an empty filename; "./x/Rel.app/" ends as .../x/Rel.app.
  if (!location.has_filename()) location = location.parent_path();
  auto wrapped = location / "WrappedBundle";
  if (!std::filesystem::exists(std::filesystem::symlink_status(wrapped, error))) return location;
  auto inner = std::filesystem::canonical(wrapped, error);
  return error ? std::filesystem::path() : inner;
}

}  // namespace launcher
