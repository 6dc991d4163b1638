#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "support/result.hpp"

namespace engine {

struct EnginePaths {
  std::filesystem::path data_dir;
  std::filesystem::path runtime;
  std::filesystem::path script;
  std::filesystem::path engine_log;
  std::filesystem::path connection_file;
  std::filesystem::path updater_log;
};

struct PathInputs {
  std::function<support::Result<std::filesystem::path>()> resource_dir;
  std::function<support::Result<std::filesystem::path>()> user_data_dir;
  std::optional<std::string> orvel_data_dir;  // the ORVEL_DATA_DIR variable, when set
  std::filesystem::path source_resources;     // the source tree's resources, fixed at build
};

// The product name doubles as the data directory's name under the user's data directory.
inline constexpr const char* kDataDirName = "Quendry";

support::Result<std::filesystem::path> resolve_data_dir(const PathInputs& in);

// Resolves every path the engine start needs; the runtime falls back to the source tree when the
// bundled one is missing, so a development build runs without copying resources.
support::Result<EnginePaths> resolve_engine_paths(const PathInputs& in);

}  // namespace engine
