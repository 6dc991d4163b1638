#include "update_bundle/swap_helper.hpp"

#include <cstring>

#include "platform/atomic_swap.hpp"
#include "process/child_process.hpp"
#include "update_bundle/bounded.hpp"
#include "update_bundle/prepared_bundle.hpp"

namespace update_bundle {

std::optional<int> run_helper(int argc, char** argv) {
  if (argc < 2 || std::strcmp(argv[1], kHelperFlag) != 0) return std::nullopt;
  if (argc != 4) return 1;  // "Invalid update helper arguments"; the helper prints nothing
  auto swapped = swap(argv[2], argv[3]);
  if (swapped) return 0;
  const auto& error = swapped.error();
  return error.kind == support::ErrorKind::os && error.code > 0 ? error.code : 1;
}

support::Result<void> swap(const std::filesystem::path& a, const std::filesystem::path& b) {
  if (auto swapped = platform::swap_entries(a, b); !swapped) return swapped;
  // The exchange is one rename; flushing both folders makes it survive a power cut. It has
  // happened either way, so a failed flush is no failed install.
  (void)platform::sync_directory(a.parent_path());
  (void)platform::sync_directory(b.parent_path());
  return {};
}

support::Result<void> PreparedBundle::install(const std::filesystem::path& executable,
                                              std::chrono::milliseconds deadline) && {
  process::Spawn helper;
  helper.program = executable;
  helper.args = {kHelperFlag, installed.string(), staged.string()};
  helper.env = process::current_environment();
  return bounded(helper, deadline);
}

}  // namespace update_bundle
