#include "app/command_bridge.hpp"

#include <gtest/gtest.h>

#include <fstream>

#include "app/app_config.hpp"
#include "engine/engine_start.hpp"
#include "fake_app.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using platform::Json;

std::shared_ptr<RecordingReply> call(platform::App& app, const std::string& command,
                                     bool expect_handled = true) {
  auto reply = std::make_shared<RecordingReply>();
  platform::Invocation inv{"main", command, Json::object(), reply};
  EXPECT_EQ(app::handle_command(app, inv), expect_handled) << command;
  return reply;
}

TEST(CommandBridge, ConnectionAnswersTheEnginesRecordEveryTimeWithExtraMembers) {
  FakeApp app(app::make_app_config());
  auto missing = call(app, "connection");
  EXPECT_EQ(missing->rejected, "state not managed for field `engine` on command `connection`");

  TempDir tmp;
  fs::create_directories(tmp.path() / "res/engine");
  fs::copy_file(FAKE_ENGINE, tmp.path() / "res/orvel-node");
  engine::StartInputs in;
  in.paths.resource_dir = [&] { return support::Result<fs::path>(tmp.path() / "res"); };
  in.paths.user_data_dir = [&] { return support::Result<fs::path>(tmp.path()); };
  in.paths.orvel_data_dir = (tmp.path() / "data").string();
  in.environment = {{"PATH", "/usr/bin:/bin"}, {"FAKE_ENGINE_MODE", "ready"}};
  auto started = engine::start_engine(in);
  ASSERT_TRUE(started.ok()) << started.error().message;
  app.manage(std::shared_ptr<engine::Engine>(std::move(started.value())));

  auto first = call(app, "connection");
  auto second = call(app, "connection");
  ASSERT_TRUE(first->resolved);
  EXPECT_EQ(first->resolved, second->resolved);
  EXPECT_EQ((*first->resolved)["token"], "secret");
  EXPECT_EQ((*first->resolved)["extra"]["n"], 1);
}

TEST(CommandBridge, UpdateCommandsAnswerAndOtherNamesAreNotHandled) {
  FakeApp app(app::make_app_config());
  EXPECT_EQ(call(app, "update_status")->resolved,
            Json({{"currentVersion", "0.2.5"}, {"checking", false}, {"readyVersion", nullptr}}));
  EXPECT_EQ(call(app, "restart_to_update")->resolved, Json(nullptr));
  EXPECT_EQ(call(app, "check_for_updates")->resolved, Json(nullptr));
  for (const char* name : {"Connection", "update_Status", "restart", "dialog.open"}) {
    call(app, name, /*expect_handled=*/false);
  }
}

}  // namespace
