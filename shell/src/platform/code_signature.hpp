#pragma once

#include <filesystem>
#include <string>

#include "support/result.hpp"

namespace platform {

// What a bundle's Contents/Info.plist says about it.
struct BundleInfo {
  std::string identifier;     // CFBundleIdentifier
  std::string short_version;  // CFBundleShortVersionString
};

// Reads an Info.plist (XML or binary); an error when it is no property list with both strings.
support::Result<BundleInfo> read_bundle_info(const std::filesystem::path& info_plist);

// The code-signature check of a staged bundle. This platform has no signing service, so it checks
// in-process what a strict check would: the bundle names our identifier, and every entry in it is
// a folder, a regular file or a link that resolves inside the bundle. Fails with
// "Staged app failed verification: {reason}".
support::Result<void> verify_code_signature(const std::filesystem::path& bundle,
                                            const std::string& identifier);

}  // namespace platform
