/*
 * Tests platform::Dispatcher with a FakeApp, one EchoPlugin and a handler that records every
 * command it sees. It covers the per-window permission check and routing through core commands,
 * the plugin, the handler and the unknown-command error. It also covers event listening and
 * emitting, EventRegistry's per-id listener counting, and the lexical path commands.
 */
#include "platform/dispatcher.hpp"

#include <gtest/gtest.h>

#include "app/app_config.hpp"
#include "fake_app.hpp"
#include "platform/path_commands.hpp"

namespace {

using platform::Json;

// Claims only "dialog.open"; returning false for everything else lets dispatch move on.
class EchoPlugin : public platform::Plugin {
 public:
  bool handle(platform::App&, platform::Invocation& inv) override {
    if (inv.command != "dialog.open") return false;
    inv.reply->resolve("plugin");
    return true;
  }
};

struct Harness {
  FakeApp app{app::make_app_config()};
  std::vector<std::unique_ptr<platform::Plugin>> plugins;
  platform::EventRegistry events;
  std::vector<std::string> handled;
  // Records each command that reaches it, so tests can show refused commands never got this far,
  // and answers only "connection".
  platform::Dispatcher dispatcher{app, plugins,
                                  [this](platform::App&, platform::Invocation& inv) {
                                    handled.push_back(inv.command);
                                    if (inv.command != "connection") return false;
                                    inv.reply->resolve("handler");
                                    return true;
                                  },
                                  events, nullptr};

  Harness() { plugins.push_back(std::make_unique<EchoPlugin>()); }

  // Dispatches one invocation, from "main" by default, and returns the reply for inspection.
  std::shared_ptr<RecordingReply> call(const std::string& command, Json args = Json::object(),
                                       const std::string& window = "main") {
    auto reply = std::make_shared<RecordingReply>();
    dispatcher.dispatch({window, command, std::move(args), reply});
    return reply;
  }
};

TEST(Dispatcher, RefusesWhatTheWindowIsNotGrantedWhateverItIs) {
  Harness h;
  // The grant check is exact: case variants, a trailing space and the empty name are all refused,
  // with a message naming command and window.
  for (const char* command : {"Connection", "CONNECTION", "connection ", "nonsense",
                              "process.restart", "process.exit", ""}) {
    auto reply = h.call(command);
    ASSERT_TRUE(reply->rejected) << command;
    EXPECT_EQ(*reply->rejected,
              "Command " + std::string(command) + " is not allowed for window main.");
  }
  // "connection" is granted to "main" but refused for "settings", so grants are per window.
  auto other = h.call("connection", Json::object(), "settings");
  EXPECT_TRUE(other->rejected);
  // None of the refused commands reached the handler.
  EXPECT_TRUE(h.handled.empty());
}

TEST(Dispatcher, RoutesGrantedCommandsToCorePluginsThenTheHandler) {
  Harness h;
  // "app.version" is answered by the dispatcher itself with the configured version, ahead of the
  // plugin and handler.
  EXPECT_EQ(h.call("app.version")->resolved, Json(h.app.config().version));
  EXPECT_EQ(h.call("dialog.open")->resolved, Json("plugin"));
  EXPECT_EQ(h.call("connection")->resolved, Json("handler"));

  // Granted but answered by nobody: the unknown-command error.
  auto unknown = h.call("update_status");
  // "update_status" is granted, but neither core, plugin nor handler answers it, so it gets the
  // unknown-command error.
  EXPECT_EQ(unknown->rejected, "Unknown command update_status.");
}

TEST(Dispatcher, ListenersRegisterPerWindowAndEventsEmitThroughTheApp) {
  Harness h;
  // listen needs a non-empty event and an id; either missing is rejected.
  EXPECT_TRUE(h.call("event.listen", {{"event", "orvel-update"}, {"id", 1}})->resolved);
  EXPECT_TRUE(h.events.listens("main", "orvel-update"));
  EXPECT_TRUE(h.call("event.listen", {{"event", ""}, {"id", 2}})->rejected);
  EXPECT_TRUE(h.call("event.listen", {{"event", "x"}})->rejected);
  h.call("event.unlisten", {{"event", "orvel-update"}, {"id", 1}});
  EXPECT_FALSE(h.events.listens("main", "orvel-update"));

  // emit and emit_to reach app.emit; emit_to without a payload sends null to its target.
  h.call("event.emit", {{"event", "ping"}, {"payload", {{"n", 1}}}});
  h.call("event.emit_to", {{"target", "main"}, {"event", "pong"}});
  ASSERT_EQ(h.app.emitted.size(), 2u);
  EXPECT_EQ(h.app.emitted[0].payload["n"], 1);
  EXPECT_EQ(h.app.emitted[1].target, "main");
  EXPECT_EQ(h.app.emitted[1].payload, nullptr);
}

TEST(EventRegistry, AnEventStaysSubscribedUntilItsLastListenerLeaves) {
  platform::EventRegistry events;
  events.listen("main", "e", 1);
  events.listen("main", "e", 2);
  events.unlisten("main", "e", 1);
  // Listeners are counted by id: "main" stays subscribed until both ids 1 and 2 leave.
  EXPECT_EQ(events.listeners_of("e"), std::vector<std::string>{"main"});
  events.unlisten("main", "e", 2);
  EXPECT_TRUE(events.listeners_of("e").empty());
  events.listen("main", "e", 3);
  // forget_window drops every listener the window holds.
  events.forget_window("main");
  EXPECT_FALSE(events.listens("main", "e"));
}

TEST(PathCommands, LexicalHelpers) {
  struct Case {
    const char* command;
    Json args;
    Json expected;
  } cases[] = {
      {"path.join", {{"paths", {"/a", "b/", "../c"}}}, "/a/c"},
      {"path.normalize", {{"path", "/a//b/./c/"}}, "/a/b/c"},
      {"path.basename", {{"path", "/a/b/file.dadero"}}, "file.dadero"},
      {"path.basename", {{"path", "/a/b/"}}, "b"},
      {"path.dirname", {{"path", "/a/b/file.txt"}}, "/a/b"},
      {"path.dirname", {{"path", "file.txt"}}, "."},
      {"path.extname", {{"path", "/a/archive.tar.gz"}}, ".gz"},
      {"path.extname", {{"path", "/a/README"}}, ""},
  };
  // join resolves ".." lexically, so "/a", "b/", "../c" gives "/a/c". A trailing slash still
  // yields its last name, "b". A bare file name has dirname ".", and extname keeps only the last
  // extension.
  for (const auto& c : cases) {
    auto result = platform::run_path_command(c.command, c.args);
    ASSERT_TRUE(result && result->ok()) << c.command << " " << c.args;
    EXPECT_EQ(result->value(), c.expected) << c.command << " " << c.args;
  }
  // Non-string elements give an error result, while an unknown command gives an empty optional
  // rather than an error.
  auto bad = platform::run_path_command("path.join", {{"paths", {1, 2}}});
  ASSERT_TRUE(bad && !bad->ok());
  EXPECT_EQ(bad->error().message, "argument \"paths\" must be an array of strings");
  EXPECT_FALSE(platform::run_path_command("path.unknown", Json::object()));
}

}  // namespace
