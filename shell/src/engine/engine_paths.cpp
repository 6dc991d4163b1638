/*
 * Turns the path inputs into the engine's data directory and the files it uses: a set
 * ORVEL_DATA_DIR wins over the user's data directory, and the runtime and script come from the
 * bundle's resources unless the bundled runtime cannot be stat'ed.
 */
#include "engine/engine_paths.hpp"

#include <sys/stat.h>

namespace engine {

namespace fs = std::filesystem;
using support::Result;

Result<fs::path> resolve_data_dir(const PathInputs& in) {
  if (in.orvel_data_dir) return fs::path(*in.orvel_data_dir);
  auto user = in.user_data_dir();
  if (!user) return user.error();
  return *user / kDataDirName;
}

Result<EnginePaths> resolve_engine_paths(const PathInputs& in) {
  auto resources = in.resource_dir();
  if (!resources) return resources.error();
  auto data_dir = resolve_data_dir(in);
  if (!data_dir) return data_dir.error();

  EnginePaths paths;
  paths.data_dir = *data_dir;
  paths.runtime = *resources / "orvel-node";
  paths.script = *resources / "engine" / "main.mjs";
  struct stat info;
  // Only the runtime is probed, but the script moves with it, so both always come from the same
  // tree.
  if (::stat(paths.runtime.c_str(), &info) != 0) {
    paths.runtime = in.source_resources / "orvel-node";
    paths.script = in.source_resources / "engine" / "main.mjs";
  }
  paths.engine_log = paths.data_dir / "engine.log";
  paths.connection_file = paths.data_dir / "connection.json";
  paths.updater_log = paths.data_dir / "updater.log";
  return paths;
}

}  // namespace engine
