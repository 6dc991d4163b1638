/*
 * Tests app::handle_command on a FakeApp. It covers the connection command before set-up, during
 * set-up and after a successful or failed engine start. It also covers the update commands and
 * names that are not handled.
 */
#include "app/command_bridge.hpp"

#include <gtest/gtest.h>

#include "app/app_config.hpp"
#include "fake_engine.hpp"

namespace {

using platform::Json;

// Sends one invocation from window "main" with empty arguments, checks whether it was claimed, and
// returns the reply, which may be answered later.
std::shared_ptr<RecordingReply> call(platform::App& app, const std::string& command,
                                     bool expect_handled = true) {
  auto reply = std::make_shared<RecordingReply>();
  platform::Invocation inv{"main", command, Json::object(), reply};
  EXPECT_EQ(app::handle_command(app, inv), expect_handled) << command;
  return reply;
}

TEST(CommandBridge, ConnectionWaitsForTheRecordThenAnswersItEveryTimeWithExtraMembers) {
  FakeApp app(app::make_app_config());
  auto before_setup = call(app, "connection");
  // Before set_up_engine there is no engine state, so the call is rejected at once.
  EXPECT_EQ(before_setup->rejected, "state not managed for field `engine` on command `connection`");

  FakeEngineBundle bundle;
  std::optional<support::Result<void>> outcome;
  app::set_up_engine(app, bundle.inputs("late"), [&](auto done) { outcome = std::move(done); });
  auto early = call(app, "connection");
  // A call made while set-up is pending stays open; run_timers drives set-up to its end and
  // answers it.
  EXPECT_FALSE(early->resolved || early->rejected) << "answered before the engine was ready";
  app.run_timers();
  ASSERT_TRUE(outcome && outcome->ok()) << outcome->error().message;

  auto later = call(app, "connection");
  ASSERT_TRUE(early->resolved);
  // The early and later calls receive the same record, including the extra members.
  EXPECT_EQ(early->resolved, later->resolved);
  EXPECT_EQ((*early->resolved)["token"], "secret");
  EXPECT_EQ((*early->resolved)["extra"]["n"], 1);
}

TEST(CommandBridge, ConnectionCallsWaitingOnAFailedStartGetItsError) {
  FakeApp app(app::make_app_config());
  FakeEngineBundle bundle;
  std::optional<support::Result<void>> outcome;
  app::set_up_engine(app, bundle.inputs("exit"), [&](auto done) { outcome = std::move(done); });
  auto early = call(app, "connection");
  app.run_timers();
  ASSERT_TRUE(outcome && !outcome->ok());
  // The waiting call is rejected with the same message as the failed set-up outcome.
  EXPECT_EQ(early->rejected, engine::kExitedMessage);
  EXPECT_EQ(outcome->error().message, engine::kExitedMessage);
}

TEST(CommandBridge, UpdateCommandsAnswerAndOtherNamesAreNotHandled) {
  FakeApp app(app::make_app_config());
  // The check runs as a worker task, so a status call made while it runs is answered at once.
  auto check = call(app, "check_for_updates");
  EXPECT_FALSE(check->resolved || check->rejected) << "the check ran on the calling thread";
  // The spawned task has not run yet, so the status still reports checking as false.
  EXPECT_EQ(call(app, "update_status")->resolved,
            Json({{"currentVersion", "0.2.5"}, {"checking", false}, {"readyVersion", nullptr}}));
  app.run_spawned();
  EXPECT_EQ(check->resolved, Json(nullptr));
  EXPECT_EQ(call(app, "restart_to_update")->resolved, Json(nullptr));
  // Names are matched exactly, so case variants and unrelated names return false.
  for (const char* name : {"Connection", "update_Status", "restart", "dialog.open"}) {
    call(app, name, /*expect_handled=*/false);
  }
}

}  // namespace
