#pragma once

#include <string>
#include <string_view>

#include "support/result.hpp"

namespace updates {

// What the release manifest says about the release for this build.
struct Release {
  std::string version;
  std::string url;        // the archive
  std::string signature;  // base64 of the archive's .minisig file
};

// This build's entry under "platforms": operating system and processor.
std::string_view platform_target();

// Reads the manifest: "version" at the top, "url" and "signature" from this build's entry under
// "platforms", else from the top level.
support::Result<Release> parse_manifest(std::string_view json);

}  // namespace updates
