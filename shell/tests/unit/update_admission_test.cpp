/*
 * Tests when an update check is admitted. Checks must start at least sixty seconds apart on the
 * updater's injected clock, and none may start while another is running or while an update is
 * pending or installing. Each admitted check emits a checking event and then a finished one. The
 * release host is a test server, so its request count shows whether a check reached the network.
 * The update log's one-line-per-message rule is also covered.
 */
#include <gtest/gtest.h>

#include <thread>

#include "update_world.hpp"
#include "updates/http_fetch.hpp"
#include "updates/update_log.hpp"

namespace {

using namespace update_world;
using namespace std::chrono_literals;

// An updater whose clock the test moves, against a release host that has published nothing.
class Admission : public ::testing::Test {
 protected:
  // The clock reads the fixture's now field, so a test moves time just by assigning to it.
  Admission() : app(world.config(world.url("/status/404"))) {
    auto options = world.options();
    options.clock = [this] { return now; };
    updates = std::make_shared<updates::Updates>(options);
    app.manage(updates);
  }

  size_t events() const { return app.emitted.size(); }

  World world;
  FakeApp app;
  std::shared_ptr<updates::Updates> updates;
  updates::Clock::time_point now = updates::Clock::time_point(1000h);
};

TEST_F(Admission, ChecksBeginAtLeastSixtyWholeSecondsApartAndEachAdmittedOneEmitsTwice) {
  const auto start = now;
  updates::check(app);
  ASSERT_EQ(events(), 2u);
  EXPECT_EQ(app.emitted[0].event, "orvel-update");
  EXPECT_EQ(app.emitted[0].payload["checking"], true);
  EXPECT_EQ(app.emitted[1].payload["checking"], false);
  EXPECT_EQ(app.emitted[1].payload["readyVersion"], nullptr);

  struct Step {
    std::chrono::milliseconds after_start;
    bool admitted;
  };
  // 59999 ms is refused and 60 s admitted; 60 s + 59999 ms is refused because the window restarts
  // at the check admitted at 60 s, and 120 s is admitted again.
  for (auto [after, admitted] : {Step{59s, false}, Step{59999ms, false}, Step{60s, true},
                                 Step{60s + 59999ms, false}, Step{120s, true}}) {
    now = start + after;
    const size_t before = events(), requests = world.server.requests().size();
    updates::check(app);
    EXPECT_EQ(events() - before, admitted ? 2u : 0u) << after.count() << " ms";
    EXPECT_EQ(world.server.requests().size() > requests, admitted) << after.count() << " ms";
  }
  // Neither the admitted checks' 404 answers nor the refused checks leave a line in the updater
  // log.
  EXPECT_TRUE(world.log_lines().empty());
}

TEST_F(Admission, ACheckInProgressShowsCheckingAndRefusesAnother) {
  // The probe of this check is held by the host until released.
  FakeApp held(world.config(world.url("/hold/latest.json")));
  held.manage(updates);
  // The held probe blocks the first check, so it runs on its own thread; the loop waits until the
  // server has seen its request.
  std::thread first([&] { updates::check(held); });
  while (world.server.requests().empty()) std::this_thread::sleep_for(5ms);

  EXPECT_EQ(updates::snapshot(held)["checking"], true);
  // Moving the clock an hour ahead rules out the sixty-second spacing as the reason the second
  // check is refused.
  now += 1h;
  updates::check(held);
  EXPECT_EQ(world.server.requests().size(), 1u) << "a second check was admitted";

  // Requesting the release path makes the host answer the held probe, so the first check can
  // finish and its thread can be joined.
  auto released = updates::fetch({.url = world.url("/__release"),
                                  .timeout = 10s,
                                  .max_body = 100,
                                  .ca_file = world.credentials.file("ca.pem").string()});
  first.join();
  ASSERT_TRUE(released.ok()) << released.error().message;
  EXPECT_EQ(held.emitted.size(), 2u);
  EXPECT_EQ(updates::snapshot(held)["checking"], false);
}

TEST_F(Admission, NoCheckIsAdmittedWhileAnUpdateIsPendingOrInstalling) {
  for (bool installing : {false, true}) {
    {
      std::lock_guard lock(updates->mutex);
      if (installing) {
        // For the installing pass, pending is cleared so that only the installing flag can be what
        // refuses the check.
        updates->state.pending.reset();
      } else {
        updates->state.pending = updates::Pending{"0.2.6", {"/a.app", "/b.app"}};
      }
    }
    updates->installing = installing;
    updates::check(app);
    EXPECT_EQ(events(), 0u) << "installing " << installing;
    EXPECT_TRUE(world.server.requests().empty()) << "installing " << installing;
  }
}

TEST(UpdateLog, EachMessageIsOneLineAppended) {
  TempDir tmp;
  const auto log = tmp.path() / "updater.log";
  write_bytes(log, "earlier line\n");
  // Each newline, carriage return or tab becomes one space, so "\r\t" turns into two spaces and
  // the message stays a single appended line.
  updates::append_log_line(log, "Updater: first\nsecond\r\tthird");
  updates::append_log_line(log, "Updater: install complete");
  EXPECT_EQ(lines_of(log), (std::vector<std::string>{"earlier line", "Updater: first second  third",
                                                     "Updater: install complete"}));
}

}  // namespace
