#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "engine/engine_start.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

bool process_alive(pid_t pid) { return ::kill(pid, 0) == 0; }

// A bundle-like resource folder whose runtime is the fake engine.
class Supervisor : public ::testing::Test {
 protected:
  void SetUp() override {
    install_runtime(resources());
    fs::create_directories(tmp_.path() / "source");
  }

  fs::path resources() const { return tmp_.path() / "Resources"; }
  fs::path data_dir() const { return tmp_.path() / "data" / "nested"; }

  static void install_runtime(const fs::path& dir) {
    fs::create_directories(dir / "engine");
    fs::copy_file(FAKE_ENGINE, dir / "orvel-node", fs::copy_options::overwrite_existing);
    std::ofstream(dir / "engine" / "main.mjs") << "// unused by the fake runtime\n";
  }

  engine::StartInputs inputs(const std::string& mode, bool with_data_dir = true) const {
    engine::StartInputs in;
    in.paths.resource_dir = [dir = resources()] { return support::Result<fs::path>(dir); };
    in.paths.user_data_dir = [dir = tmp_.path() / "home"] {
      return support::Result<fs::path>(dir);
    };
    if (with_data_dir) in.paths.orvel_data_dir = data_dir().string();
    in.paths.source_resources = tmp_.path() / "source";
    in.environment = {{"PATH", "/usr/bin:/bin"}, {"FAKE_ENGINE_MODE", mode}};
    return in;
  }

  TempDir tmp_;
};

TEST_F(Supervisor, ReadyEngineIsRecordedWithEveryMemberAndStopsPromptly) {
  auto started = engine::start_engine(inputs("ready"));
  ASSERT_TRUE(started.ok()) << started.error().message;
  auto& eng = *started.value();
  const auto& record = eng.connection();
  const pid_t pid = record["pid"].get<pid_t>();
  EXPECT_EQ(record["token"], "secret");
  EXPECT_EQ(record["extra"]["n"], 1);
  EXPECT_TRUE(process_alive(pid));

  auto begin = Clock::now();
  EXPECT_TRUE(eng.stop());
  EXPECT_LT(Clock::now() - begin, 2s);
  EXPECT_FALSE(process_alive(pid));

  begin = Clock::now();
  EXPECT_TRUE(eng.stop());
  EXPECT_LT(Clock::now() - begin, 100ms);
}

TEST_F(Supervisor, StaleRecordIsIgnoredUntilTheEngineRewritesIt) {
  fs::create_directories(data_dir());
  std::ofstream(data_dir() / "connection.json") << R"({"pid": 1, "port": 1, "token": "old"})";
  auto started = engine::start_engine(inputs("late"));
  ASSERT_TRUE(started.ok()) << started.error().message;
  EXPECT_EQ(started.value()->connection()["token"], "secret");
  EXPECT_NE(started.value()->connection()["pid"], 1);
}

class MistypedPid : public Supervisor, public ::testing::WithParamInterface<const char*> {};

TEST_P(MistypedPid, NeverMatchesAndTimesOutWithTheExactMessage) {
  auto begin = Clock::now();
  auto started = engine::start_engine(inputs(GetParam()));
  auto waited = Clock::now() - begin;
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error().message, "Local engine did not become ready. See Quendry/engine.log.");
  EXPECT_GE(waited, 15s);
  EXPECT_LT(waited, 17s);
}

INSTANTIATE_TEST_SUITE_P(Forms, MistypedPid,
                         ::testing::Values("pid-string", "pid-negative", "pid-decimal",
                                           "pid-exponent"),
                         [](const auto& info) {
                           std::string name = info.param;
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

TEST_F(Supervisor, EngineExitingDuringTheWaitGivesTheExitMessage) {
  auto started = engine::start_engine(inputs("exit"));
  ASSERT_FALSE(started.ok());
  EXPECT_EQ(started.error().message,
            "Local engine exited. See Quendry/engine.log in Application Support.");
}

TEST_F(Supervisor, EngineIgnoringSigtermIsKilledAfterThirtySeconds) {
  auto started = engine::start_engine(inputs("ignore-term"));
  ASSERT_TRUE(started.ok()) << started.error().message;
  const pid_t pid = started.value()->connection()["pid"].get<pid_t>();
  auto begin = Clock::now();
  EXPECT_TRUE(started.value()->stop());
  auto waited = Clock::now() - begin;
  EXPECT_GE(waited, 30s);
  EXPECT_LT(waited, 32s);
  EXPECT_FALSE(process_alive(pid));
  EXPECT_TRUE(started.value()->stop());
}

TEST_F(Supervisor, DataDirectoryHoldsEverythingAndReachesTheEngine) {
  for (int run = 0; run < 2; ++run) {
    auto started = engine::start_engine(inputs("ready"));
    ASSERT_TRUE(started.ok()) << started.error().message;
    EXPECT_EQ(started.value()->connection()["dataDir"], data_dir().string());
    EXPECT_EQ(started.value()->updater_log(), data_dir() / "updater.log");
    EXPECT_TRUE(fs::exists(data_dir() / "connection.json"));
  }
  // Both runs' output, standard output and error alike, accumulate in one log.
  std::string log = read_file(data_dir() / "engine.log");
  std::string started_line =
      "fake engine started with " + (resources() / "engine/main.mjs").string();
  EXPECT_NE(log.find(started_line), std::string::npos);
  EXPECT_NE(log.find(started_line, log.find(started_line) + 1), std::string::npos);
  EXPECT_NE(log.find("fake engine diagnostics"), std::string::npos);
}

TEST_F(Supervisor, WithoutOverrideTheDataDirectoryIsUnderTheUsersDataDirectory) {
  auto started = engine::start_engine(inputs("ready", /*with_data_dir=*/false));
  ASSERT_TRUE(started.ok()) << started.error().message;
  fs::path expected = tmp_.path() / "home" / "Quendry";
  EXPECT_EQ(started.value()->connection()["dataDir"], expected.string());
  EXPECT_TRUE(fs::exists(expected / "engine.log"));
}

TEST_F(Supervisor, MissingBundledRuntimeFallsBackToTheSourceTree) {
  fs::remove(resources() / "orvel-node");
  auto missing = engine::start_engine(inputs("ready"));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message, "No such file or directory (os error 2)");

  install_runtime(tmp_.path() / "source");
  auto started = engine::start_engine(inputs("ready"));
  ASSERT_TRUE(started.ok()) << started.error().message;
  EXPECT_NE(
      read_file(data_dir() / "engine.log").find((tmp_.path() / "source/engine/main.mjs").string()),
      std::string::npos);
}

TEST_F(Supervisor, UnusableDataDirectoryIsAnError) {
  std::ofstream(tmp_.path() / "file") << "x";
  auto in = inputs("ready");
  in.paths.orvel_data_dir = (tmp_.path() / "file" / "sub").string();
  auto started = engine::start_engine(in);
  ASSERT_FALSE(started.ok());
  EXPECT_NE(started.error().message.find("Not a directory"), std::string::npos);
}

}  // namespace
