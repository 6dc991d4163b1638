/*
 * Tests the engine supervisor by running a fake engine process through the same set-up path the
 * application uses, then checking its connection record, stop timing, log and environment. Each
 * test gets a fresh bundle folder from the fixture and picks the fake engine's behaviour by a mode
 * name. Every start uses a new fake app whose timers stand in for the event loop during the
 * readiness wait. The timing bounds asserted here (about 15 seconds for readiness, 30 for a kill)
 * mean several of these tests take real time.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>

#include "fake_engine.hpp"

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

// Signal 0 sends nothing and only tests whether the process exists and can be signalled, so a
// false answer means the process is gone.
bool process_alive(pid_t pid) { return ::kill(pid, 0) == 0; }

class Supervisor : public ::testing::Test {
 protected:
  fs::path resources() const { return bundle_.resources(); }
  fs::path data_dir() const { return bundle_.data_dir(); }
  engine::StartInputs inputs(const std::string& mode, bool with_data_dir = true) const {
    return bundle_.inputs(mode, with_data_dir);
  }
  // Each start uses its own FakeApp, so the timers and managed state of one start never reach the
  // next; the engine stays alive through the returned shared pointer after the app is destroyed.
  SetUpOutcome start(const engine::StartInputs& in) {
    FakeApp app;
    return set_up_engine(app, in);
  }

  FakeEngineBundle bundle_;
};

// In ready mode the fake engine writes a record with a token and an extra object; stop must end
// the process within two seconds.
TEST_F(Supervisor, ReadyEngineIsRecordedWithEveryMemberAndStopsPromptly) {
  auto started = start(inputs("ready"));
  ASSERT_TRUE(started.outcome.ok()) << started.outcome.error().message;
  auto& eng = *started.engine;
  const auto& record = eng.connection();
  const pid_t pid = record["pid"].get<pid_t>();
  EXPECT_EQ(record["token"], "secret");
  EXPECT_EQ(record["extra"]["n"], 1);
  EXPECT_TRUE(process_alive(pid));

  auto begin = Clock::now();
  EXPECT_TRUE(eng.stop());
  EXPECT_LT(Clock::now() - begin, 2s);
  EXPECT_FALSE(process_alive(pid));

  // A second stop has nothing left to wait on, so it must still report success and return in well
  // under 100 ms.
  begin = Clock::now();
  EXPECT_TRUE(eng.stop());
  EXPECT_LT(Clock::now() - begin, 100ms);
}

// A connection.json left from an earlier run, with pid 1, must not count as readiness; only the
// record the late-mode engine writes itself is accepted.
TEST_F(Supervisor, StaleRecordIsIgnoredUntilTheEngineRewritesIt) {
  fs::create_directories(data_dir());
  std::ofstream(data_dir() / "connection.json") << R"({"pid": 1, "port": 1, "token": "old"})";
  auto started = start(inputs("late"));
  ASSERT_TRUE(started.outcome.ok()) << started.outcome.error().message;
  EXPECT_EQ(started.engine->connection()["token"], "secret");
  EXPECT_NE(started.engine->connection()["pid"], 1);
}

class MistypedPid : public Supervisor, public ::testing::WithParamInterface<const char*> {};

// Each mode writes a pid that is not a plain positive integer (string, negative, decimal or
// exponent form); no such record ever counts as ready, so set-up runs out its whole wait of about
// 15 s and fails with the ready message.
TEST_P(MistypedPid, NeverMatchesAndTimesOutWithTheExactMessage) {
  auto begin = Clock::now();
  auto started = start(inputs(GetParam()));
  auto waited = Clock::now() - begin;
  ASSERT_FALSE(started.outcome.ok());
  EXPECT_EQ(started.outcome.error().message,
            "Local engine did not become ready. See Quendry/engine.log.");
  EXPECT_GE(waited, 15s);
  EXPECT_LT(waited, 17s);
}

INSTANTIATE_TEST_SUITE_P(Forms, MistypedPid,
                         ::testing::Values("pid-string", "pid-negative", "pid-decimal",
                                           "pid-exponent"),
                         [](const auto& info) {
                           // Test names may not contain '-', so "pid-string" becomes "pidstring".
                           std::string name = info.param;
                           name.erase(std::remove(name.begin(), name.end(), '-'), name.end());
                           return name;
                         });

// An engine that exits before writing a usable record fails set-up with the exit message rather
// than the readiness timeout.
TEST_F(Supervisor, EngineExitingDuringTheWaitGivesTheExitMessage) {
  auto started = start(inputs("exit"));
  ASSERT_FALSE(started.outcome.ok());
  EXPECT_EQ(started.outcome.error().message,
            "Local engine exited. See Quendry/engine.log in Application Support.");
}

// In this mode the engine ignores SIGTERM, so stop waits about 30 s before killing it, still
// reports success, and a later stop succeeds too.
TEST_F(Supervisor, EngineIgnoringSigtermIsKilledAfterThirtySeconds) {
  auto started = start(inputs("ignore-term"));
  ASSERT_TRUE(started.outcome.ok()) << started.outcome.error().message;
  const pid_t pid = started.engine->connection()["pid"].get<pid_t>();
  auto begin = Clock::now();
  EXPECT_TRUE(started.engine->stop());
  auto waited = Clock::now() - begin;
  EXPECT_GE(waited, 30s);
  EXPECT_LT(waited, 32s);
  EXPECT_FALSE(process_alive(pid));
  EXPECT_TRUE(started.engine->stop());
}

TEST_F(Supervisor, DataDirectoryHoldsEverythingAndReachesTheEngine) {
  // Two runs share one data directory, so the log must be appended to rather than replaced, and
  // the started line must appear twice.
  for (int run = 0; run < 2; ++run) {
    auto started = start(inputs("ready"));
    ASSERT_TRUE(started.outcome.ok()) << started.outcome.error().message;
    EXPECT_EQ(started.engine->connection()["dataDir"], data_dir().string());
    EXPECT_EQ(started.engine->updater_log(), data_dir() / "updater.log");
    EXPECT_TRUE(fs::exists(data_dir() / "connection.json"));
    started.engine->stop();
  }
  // Both runs' output, standard output and error alike, accumulate in one log.
  std::string log = read_file(data_dir() / "engine.log");
  std::string started_line =
      "fake engine started with " + (resources() / "engine/main.mjs").string();
  EXPECT_NE(log.find(started_line), std::string::npos);
  // Searching again from one past the first match finds a second occurrence only if both runs
  // wrote to the same log.
  EXPECT_NE(log.find(started_line, log.find(started_line) + 1), std::string::npos);
  EXPECT_NE(log.find("fake engine diagnostics"), std::string::npos);
}

// The driver's variables open the remote inspector of any web content started with them, so the
// engine and whatever it starts never get them; the rest of the shell's environment passes.
TEST_F(Supervisor, TheEngineGetsTheShellsEnvironmentWithoutTheDriversVariables) {
  auto in = inputs("ready");
  in.environment["WEBKIT_INSPECTOR_SERVER"] = "127.0.0.1:9222";
  in.environment["GTK_OVERLAY_SCROLLING"] = "1";
  in.environment["ORVEL_DEMO_PROJECT"] = "/demo";
  in.environment["NODE_EXTRA_CA_CERTS"] = "/etc/ssl/certs/ca-certificates.crt";
  auto started = start(in);
  ASSERT_TRUE(started.outcome.ok()) << started.outcome.error().message;
  std::string log = read_file(data_dir() / "engine.log");
  auto line = log.substr(log.find("fake engine environment:"));
  // The trailing space lets every name be matched with a space on each side, so a name is never
  // found inside a longer one and the line's last name still matches.
  line = line.substr(0, line.find('\n')) + " ";
  for (const char* name : {" PATH ", " FAKE_ENGINE_MODE ", " ORVEL_DEMO_PROJECT ",
                           " ORVEL_DATA_DIR ", " ORVEL_EXTRA_CA_CERTS "}) {
    EXPECT_NE(line.find(name), std::string::npos) << name << " missing from" << line;
  }
  // Node would parse the CA bundle at the engine's start; the engine hands it on under its name.
  for (const char* name :
       {" WEBKIT_INSPECTOR_SERVER ", " GTK_OVERLAY_SCROLLING ", " NODE_EXTRA_CA_CERTS "}) {
    EXPECT_EQ(line.find(name), std::string::npos) << name << " reached the engine";
  }
}

// Other local users can read the user's data directory here, so the engine's files must sit in a
// folder of the user's alone, whatever the umask; the parents it makes stay as usual.
TEST_F(Supervisor, TheDataDirectoryIsMadeForTheUserAlone) {
  // With umask 0 nothing is masked off, so any mode narrower than 0777 on the data folder must
  // come from the supervisor; the old umask is restored at once so later tests are unaffected.
  const mode_t old_umask = ::umask(0);
  auto started = start(inputs("ready", /*with_data_dir=*/false));
  ::umask(old_umask);
  ASSERT_TRUE(started.outcome.ok()) << started.outcome.error().message;
  // With no data directory given, the engine's folder is placed under the user data directory,
  // here the bundle's home folder.
  fs::path expected = bundle_.root() / "home" / "Quendry";
  EXPECT_EQ(started.engine->connection()["dataDir"], expected.string());
  EXPECT_TRUE(fs::exists(expected / "engine.log"));
  struct stat info;
  ASSERT_EQ(::stat(expected.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(expected.parent_path().c_str(), &info), 0);
  // The parent, created under the same umask 0, keeps full 0777 access, showing that only the data
  // folder itself is narrowed.
  EXPECT_EQ(info.st_mode & 0777, 0777u);
}

// Without the bundled runtime, set-up fails with the OS not-found error and no engine; once a
// runtime is installed in the source tree, set-up uses it, as the main.mjs path in the log shows.
TEST_F(Supervisor, MissingBundledRuntimeFallsBackToTheSourceTree) {
  fs::remove(resources() / "orvel-node");
  auto missing = start(inputs("ready"));
  ASSERT_FALSE(missing.outcome.ok());
  EXPECT_EQ(missing.outcome.error().message, "No such file or directory (os error 2)");
  EXPECT_FALSE(missing.engine);

  FakeEngineBundle::install_runtime(bundle_.root() / "source");
  auto started = start(inputs("ready"));
  ASSERT_TRUE(started.outcome.ok()) << started.outcome.error().message;
  EXPECT_NE(read_file(data_dir() / "engine.log")
                .find((bundle_.root() / "source/engine/main.mjs").string()),
            std::string::npos);
}

TEST_F(Supervisor, UnusableDataDirectoryIsAnError) {
  // A regular file in the path makes creating the data directory fail with "Not a directory", and
  // that message must reach the outcome.
  std::ofstream(bundle_.root() / "file") << "x";
  auto in = inputs("ready");
  in.paths.orvel_data_dir = (bundle_.root() / "file" / "sub").string();
  auto started = start(in);
  ASSERT_FALSE(started.outcome.ok());
  EXPECT_NE(started.outcome.error().message.find("Not a directory"), std::string::npos);
}

}  // namespace
