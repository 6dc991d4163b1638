#pragma once

#include <filesystem>

#include "support/result.hpp"

namespace platform {

// Exchanges two directory entries in one atomic step: afterwards a names what b named and b what
// a named. Both must exist on one file system; the OS's error number comes back otherwise.
support::Result<void> swap_entries(const std::filesystem::path& a, const std::filesystem::path& b);

// Flushes a directory's entries (a rename inside it) to the disk.
support::Result<void> sync_directory(const std::filesystem::path& dir);

}  // namespace platform
