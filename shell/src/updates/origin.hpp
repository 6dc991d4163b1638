#pragma once

#include <string>

#include "support/result.hpp"

namespace updates {

inline constexpr const char* kUnexpectedOrigin = "Unexpected update origin";

// Checks an archive URL as the HTTP client will read it (dot segments removed, a user part kept
// apart from the host): scheme "https", the manifest URL's host and port, a path under
// "/releases/". Returns the URL in that normalised form, the one to request.
support::Result<std::string> check_archive_origin(const std::string& archive_url,
                                                  const std::string& manifest_url);

}  // namespace updates
