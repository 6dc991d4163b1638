#include <gtest/gtest.h>

#include <thread>

#include "update_world.hpp"

namespace {

using namespace update_world;
using namespace std::chrono_literals;

// The exit must not wait for the hourly schedule or for a transfer the release host holds: both
// would keep the worker threads, and so the process, alive.
TEST(UpdaterStop, TheExitEndsAHeldTransferAndTheScheduleWait) {
  World world;
  {
    FakeApp app(world.config(world.url("/hold/latest.json")));
    auto options = world.options();
    options.limits.first_delay = 1h;
    updates::start(app, options);
    std::thread running([&] { updates::check(app); });
    while (world.server.requests().empty()) std::this_thread::sleep_for(5ms);

    updates::on_exit(app, true);
    running.join();
    EXPECT_EQ(updates::snapshot(app)["checking"], false);
  }  // dropping the updater joins its schedule thread
  EXPECT_EQ(world.log_lines(),
            std::vector<std::string>{"Updater: " + std::string(support::kStoppedMessage)});
}

// The updater's schedule may look its state up while the exit drops the states and joins it.
TEST(UpdaterStop, StatesAreDroppedOutsideTheLockThatLooksThemUp) {
  struct JoinsALookUp {
    platform::App* app;
    ~JoinsALookUp() {
      std::thread([app = app] { EXPECT_EQ(app->state<JoinsALookUp>(), nullptr); }).join();
    }
  };
  FakeApp app;
  app.manage(std::make_shared<JoinsALookUp>(&app));
  app.drop_states();
}

}  // namespace
