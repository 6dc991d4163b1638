#pragma once

#include <filesystem>
#include <optional>

#include "support/result.hpp"

namespace update_bundle {

// The swap helper's check, the first thing the process does. When argv[1] is the helper flag this
// run is the helper: it exchanges the two bundles and answers its exit status (0; the OS's error
// number; 1 for wrong arguments and any other failure). Otherwise empty: start normally.
std::optional<int> run_helper(int argc, char** argv);

// Exchanges the two bundles in one atomic rename and flushes both parent folders.
support::Result<void> swap(const std::filesystem::path& a, const std::filesystem::path& b);

}  // namespace update_bundle
