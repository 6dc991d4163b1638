#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace updates {

// A semantic version: MAJOR.MINOR.PATCH with optional pre-release and build parts.
struct Version {
  std::uint64_t major = 0, minor = 0, patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers
};

std::optional<Version> parse_version(std::string_view text);

// Negative, zero or positive as a orders before, with or after b; build metadata is ignored.
int compare_versions(const Version& a, const Version& b);

}  // namespace updates
