#pragma once

#include <filesystem>
#include <fstream>
#include <optional>

#include "app/engine_setup.hpp"
#include "fake_app.hpp"
#include "temp_dir.hpp"

// A bundle-like resource folder whose runtime is the fake engine, with a data directory beside it.
class FakeEngineBundle {
 public:
  FakeEngineBundle() {
    install_runtime(resources());
    std::filesystem::create_directories(root() / "source");
  }

  const std::filesystem::path& root() const { return tmp_.path(); }
  std::filesystem::path resources() const { return root() / "Resources"; }
  std::filesystem::path data_dir() const { return root() / "data" / "nested"; }

  static void install_runtime(const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir / "engine");
    std::filesystem::copy_file(FAKE_ENGINE, dir / "orvel-node",
                               std::filesystem::copy_options::overwrite_existing);
    std::ofstream(dir / "engine" / "main.mjs") << "// unused by the fake runtime\n";
  }

  // The fake engine's behaviour is picked by mode (see fake_engine.sh).
  engine::StartInputs inputs(const std::string& mode, bool with_data_dir = true) const {
    engine::StartInputs in;
    in.paths.resource_dir = [dir = resources()] {
      return support::Result<std::filesystem::path>(dir);
    };
    in.paths.user_data_dir = [dir = root() / "home"] {
      return support::Result<std::filesystem::path>(dir);
    };
    if (with_data_dir) in.paths.orvel_data_dir = data_dir().string();
    in.paths.source_resources = root() / "source";
    in.environment = {{"PATH", "/usr/bin:/bin"}, {"FAKE_ENGINE_MODE", mode}};
    return in;
  }

 private:
  TempDir tmp_;
};

struct SetUpOutcome {
  support::Result<void> outcome;
  std::shared_ptr<engine::Engine> engine;  // empty when the engine never started
};

// Runs the engine set-up as the application does, the fake app playing the event loop.
inline SetUpOutcome set_up_engine(FakeApp& app, const engine::StartInputs& in) {
  std::optional<support::Result<void>> outcome;
  app::set_up_engine(app, in, [&](support::Result<void> done) { outcome = std::move(done); });
  app.run_timers();
  return {*outcome, app.state<engine::Engine>()};
}
