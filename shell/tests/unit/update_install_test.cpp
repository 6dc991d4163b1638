/*
 * Tests swapping an installed bundle for a staged one. The real executable, run as a helper with
 * the swap flag, is checked for its exit status under each argument form and for whether the
 * marker files trade places. The exit hook is then tested with that executable as its helper: it
 * logs to updater.log, claims the install at most once, and with an unconfirmed engine stop it
 * defers and keeps the pending update. The restart request is covered last.
 */
#include <gtest/gtest.h>

#include "update_world.hpp"

namespace {

using namespace update_world;

// Two bundles to exchange, told apart by a marker file.
struct Bundles {
  explicit Bundles(const fs::path& root)
      : installed(root / "Applications" / "Quendry.app"), staged(root / "staging" / "Quendry.app") {
    write_bytes(installed / "old", "");
    write_bytes(staged / "new", "");
  }
  // After a swap each path holds the other's marker file; untouched means both still hold their
  // own.
  bool swapped() const { return fs::exists(installed / "new") && fs::exists(staged / "old"); }
  bool untouched() const { return fs::exists(installed / "old") && fs::exists(staged / "new"); }
  fs::path installed, staged;
};

struct HelperCase {
  const char* name;
  std::function<std::vector<std::string>(const Bundles&)> args;
  int status;
  bool swapped;
};

// Lets gtest print a case by its name rather than dumping the struct's bytes, which include a
// std::function.
void PrintTo(const HelperCase& c, std::ostream* os) { *os << c.name; }

class Helper : public ::testing::TestWithParam<HelperCase> {};

TEST_P(Helper, TheExecutableRunAsHelperExchangesTwoBundlesOrAnswersWhyNot) {
  TempDir tmp;
  Bundles bundles(tmp.path());
  process::Spawn spawn;
  spawn.program = QUENDRY_BINARY;
  spawn.args = GetParam().args(bundles);
  auto child = process::ChildProcess::start(spawn);
  ASSERT_TRUE(child.ok());
  auto status = child->wait();
  ASSERT_TRUE(status.ok());
  // WIFEXITED rules out death by a signal before the exit code is read.
  ASSERT_TRUE(WIFEXITED(*status));
  EXPECT_EQ(WEXITSTATUS(*status), GetParam().status);
  EXPECT_TRUE(GetParam().swapped ? bundles.swapped() : bundles.untouched());
  // Removes the folder that the OtherFileSystem case made under /dev/shm, which the temporary
  // directory's clean-up does not reach.
  fs::remove_all("/dev/shm/" + tmp.path().filename().string());
}

const std::string kFlag = "--orvel-swap-prepared-update";

INSTANTIATE_TEST_SUITE_P(
    Table, Helper,
    ::testing::Values(HelperCase{"OnePath",
                                 [](const Bundles& b) -> std::vector<std::string> {
                                   // A single path after the flag, like three paths, must give
                                   // status 1 with both bundles left as they were.
                                   return {kFlag, b.installed};
                                 },
                                 1, false},
                      HelperCase{"ThreePaths",
                                 [](const Bundles& b) -> std::vector<std::string> {
                                   return {kFlag, b.installed, b.staged, b.staged};
                                 },
                                 1, false},
                      HelperCase{"Swap",
                                 [](const Bundles& b) -> std::vector<std::string> {
                                   return {kFlag, b.installed, b.staged};
                                 },
                                 0, true},
                      HelperCase{"MissingPath",
                                 [](const Bundles& b) -> std::vector<std::string> {
                                   // A staged path that does not exist gives status 2 and leaves
                                   // both bundles unchanged.
                                   return {kFlag, b.installed, b.staged.string() + "-missing"};
                                 },
                                 2, false},
                      HelperCase{"OtherFileSystem",
                                 [](const Bundles& b) -> std::vector<std::string> {
                                   // /dev/shm is normally a separate memory filesystem, so this
                                   // target lies on a different filesystem from the installed
                                   // bundle.
                                   const fs::path shm =
                                       "/dev/shm/" +
                                       b.installed.parent_path().parent_path().filename().string();
                                   fs::create_directories(shm);
                                   return {kFlag, b.installed, shm};
                                 },
                                 18, false}),
    [](const auto& info) { return std::string(info.param.name); });

// The exit hook with the real executable as its swap helper.
class OnExit : public ::testing::Test {
 protected:
  // The data folder is created first so the updater has somewhere to write its log; the options
  // name only the log path and the helper executable.
  OnExit() : bundles(tmp.path()), app(app::make_app_config()) {
    fs::create_directories(tmp.path() / "data");
    updates = std::make_shared<updates::Updates>(
        updates::Options{.log = tmp.path() / "data" / "updater.log", .executable = QUENDRY_BINARY});
    app.manage(updates);
  }
  void make_pending() {
    std::lock_guard lock(updates->mutex);
    updates->state.pending = updates::Pending{"0.2.6", {bundles.installed, bundles.staged}};
  }
  std::vector<std::string> log() const { return lines_of(tmp.path() / "data" / "updater.log"); }

  TempDir tmp;
  Bundles bundles;
  FakeApp app;
  std::shared_ptr<updates::Updates> updates;
};

// A false argument means the engine stop was not confirmed; with and without a pending update the
// hook logs the deferred line, leaves both bundles and the pending version, and does not claim
// installing.
TEST_F(OnExit, AnUnconfirmedEngineStopDefersEveryTimeAndKeepsThePendingUpdate) {
  updates::on_exit(app, false);
  make_pending();
  updates::on_exit(app, false);
  EXPECT_EQ(log(), std::vector<std::string>(2, updates::kDeferredLine));
  EXPECT_TRUE(bundles.untouched());
  EXPECT_EQ(updates::snapshot(app)["readyVersion"], "0.2.6");
  EXPECT_FALSE(updates->installing);
}

TEST_F(OnExit, AConfirmedStopInstallsThePendingUpdateOnce) {
  make_pending();
  updates::on_exit(app, true);
  EXPECT_TRUE(bundles.swapped());
  EXPECT_EQ(updates::snapshot(app)["readyVersion"], nullptr);
  make_pending();  // even with another update pending, the install was claimed
  updates::on_exit(app, true);
  EXPECT_TRUE(bundles.swapped());
  // The log records one install only, and the hook sends no event to the page.
  EXPECT_EQ(log(), (std::vector<std::string>{"Updater: installing 0.2.6 on exit",
                                             "Updater: install complete"}));
  EXPECT_TRUE(app.emitted.empty());
}

TEST_F(OnExit, AFailingHelperIsLoggedWithItsStatus) {
  make_pending();
  // Without the staged bundle the helper exits with status 2, as in the MissingPath case, and the
  // hook logs that status with the helper's path; the installed bundle survives.
  fs::remove_all(bundles.staged);
  updates::on_exit(app, true);
  EXPECT_EQ(log(),
            (std::vector<std::string>{"Updater: installing 0.2.6 on exit",
                                      "Updater install failed: " + std::string(QUENDRY_BINARY) +
                                          " exited with exit status: 2"}));
  EXPECT_TRUE(fs::exists(bundles.installed / "old"));
}

// A confirmed stop claims installing even with nothing pending and logs nothing, and that claim
// then refuses any later check.
TEST_F(OnExit, WithNothingPendingNothingIsLoggedAndLaterChecksAreRefused) {
  updates::on_exit(app, true);
  EXPECT_TRUE(log().empty());
  EXPECT_TRUE(updates->installing);
  updates::check(app);
  EXPECT_TRUE(app.emitted.empty());
}

// A restart is requested only while an update is pending, and the request leaves the pending
// version still reported.
TEST(RestartToUpdate, AsksForARestartOnlyWithAnUpdatePending) {
  FakeApp app(app::make_app_config());
  auto updates = std::make_shared<updates::Updates>(updates::Options{});
  app.manage(updates);
  updates::restart_to_update(app);
  EXPECT_EQ(app.restarts, 0);
  updates->state.pending = updates::Pending{"0.2.6", {"/a.app", "/b.app"}};
  updates::restart_to_update(app);
  EXPECT_EQ(app.restarts, 1);
  EXPECT_EQ(updates::snapshot(app)["readyVersion"], "0.2.6");
}

}  // namespace
