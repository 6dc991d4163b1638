#pragma once

#include <chrono>
#include <filesystem>

#include "support/result.hpp"

namespace update_bundle {

inline constexpr const char* kHelperFlag = "--orvel-swap-prepared-update";

// A verified new bundle staged beside the installed one, waiting for the exchange at exit.
struct PreparedBundle {
  std::filesystem::path installed;
  std::filesystem::path staged;

  // Runs the executable as the swap helper for the two bundles, within the deadline. Nothing is
  // deleted on disk either way.
  support::Result<void> install(const std::filesystem::path& executable,
                                std::chrono::milliseconds deadline) &&;
};

}  // namespace update_bundle
