#pragma once

#include <filesystem>

namespace launcher {

// The bundle that an argument names: absolute and without "." or "..", and, when it holds a
// "WrappedBundle" entry (an iOS app wrapped for the Mac), the app that entry leads to.
// An entry that leads nowhere gives an empty path.
std::filesystem::path bundle_location(const std::filesystem::path& argument);

}  // namespace launcher
