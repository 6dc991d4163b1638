/*
 * Linux wrappers used for bundle swaps: an atomic exchange of two directory entries and an fsync
 * of a directory, each answering the OS error as a Result.
 */
#include "platform/atomic_swap.hpp"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

namespace platform {

namespace {

bool has_zero_byte(const std::filesystem::path& path) {
  return path.native().find('\0') != std::string::npos;
}

}  // namespace

support::Result<void> swap_entries(const std::filesystem::path& a, const std::filesystem::path& b) {
  // A C string ends at its first zero byte, so such a path would name a different entry.
  if (has_zero_byte(a) || has_zero_byte(b)) {
    return support::Error{"A path to exchange contains a zero byte"};
  }
  if (::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) != 0) {
    return support::last_os_error();
  }
  return {};
}

support::Result<void> sync_directory(const std::filesystem::path& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return support::last_os_error();
  int rc = ::fsync(fd);
  // errno is saved before close, which may overwrite it.
  int error = errno;
  ::close(fd);
  if (rc != 0) return support::os_error(error);
  return {};
}

}  // namespace platform
