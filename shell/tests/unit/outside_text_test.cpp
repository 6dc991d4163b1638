// Text from outside (file names, the working folder, the page's arguments) reaches the page as a
// value or as an error with a clear message, never as an exception that ends the shell.
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/app_config.hpp"
#include "fake_app.hpp"
#include "platform/dialog_plugin.hpp"
#include "platform/dispatcher.hpp"
#include "support/utf8.hpp"
#include "temp_dir.hpp"

namespace {

namespace fs = std::filesystem;
using platform::Json;

// A dialog the user answers at once with a preset choice.
class ChoosingDialogs : public platform::FileDialogs {
 public:
  explicit ChoosingDialogs(std::optional<std::string>& choice) : choice_(choice) {}
  void show(platform::App&, const platform::FileDialog&,
            std::function<void(std::optional<std::string>)> done) override {
    done(choice_);
  }

 private:
  std::optional<std::string>& choice_;
};

TEST(OutsideText, ReachesThePageAsAValueOrAnError) {
  TempDir tmp;
  const std::string root = tmp.path().string();
  const std::string stray = "\xFF\xFE";  // not UTF-8, as a file name may be
  fs::create_directory(tmp.path() / stray);
  fs::create_directory(tmp.path() / "caf\xC3\xA9");

  FakeApp app(app::make_app_config());
  std::optional<std::string> choice;
  std::vector<std::unique_ptr<platform::Plugin>> plugins;
  plugins.push_back(
      std::make_unique<platform::DialogPlugin>(std::make_unique<ChoosingDialogs>(choice)));
  platform::EventRegistry events;
  platform::Dispatcher dispatcher(app, plugins, nullptr, events, nullptr);

  struct Case {
    const char* command;
    Json args;
    std::optional<std::string> chosen;
    std::string cwd;  // working folder, under the temporary one
    Json answer;
    std::string error;
  } cases[] = {
      {"dialog.open",
       {{"directory", "yes"}},
       root,
       "",
       nullptr,
       "argument \"directory\" must be true or false"},
      {"dialog.open", {{"directory", true}}, root + "/caf\xC3\xA9", "", root + "/caf\xC3\xA9", ""},
      {"dialog.open", Json::object(), root + "/" + stray + "/a.dadero", "", nullptr,
       "The chosen path " + root + "/\\xFF\\xFE/a.dadero is not valid UTF-8 text."},
      {"dialog.save",
       {{"suggestedName", "a.dadero"}},
       root + "/" + stray,
       "",
       nullptr,
       "The chosen path " + root + "/\\xFF\\xFE is not valid UTF-8 text."},
      {"dialog.save", Json::object(), std::nullopt, "", nullptr, ""},
      {"path.resolve",
       {{"paths", {"a", "b"}}},
       std::nullopt,
       stray,
       nullptr,
       "The working folder " + root + "/\\xFF\\xFE is not valid UTF-8 text."},
      {"path.resolve",
       {{"paths", {"a"}}},
       std::nullopt,
       "caf\xC3\xA9",
       root + "/caf\xC3\xA9/a",
       ""},
  };
  const fs::path start = fs::current_path();
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.args.dump());
    choice = c.chosen;
    fs::current_path(tmp.path() / c.cwd);
    auto reply = std::make_shared<RecordingReply>();
    dispatcher.dispatch({"main", c.command, c.args, reply});
    if (c.error.empty()) {
      EXPECT_EQ(reply->resolved, c.answer);
    } else {
      EXPECT_EQ(reply->rejected, c.error);
    }
  }
  fs::current_path(start);
}

// The check must agree with what JSON text accepts: a string it passes must serialise.
TEST(OutsideText, Utf8CheckAgreesWithJsonText) {
  struct Case {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"plain", true},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", true},
      {"\xFF\xFE", false},
      {"\xC3", false},              // cut short
      {"\xC0\xAF", false},          // overlong "/"
      {"\xE0\x80\xAF", false},      // overlong "/"
      {"\xED\xA0\x80", false},      // a surrogate
      {"\xF4\x90\x80\x80", false},  // past U+10FFFF
      {"\xF4\x8F\xBF\xBF", true},   // U+10FFFF
      {"\xE2\x82", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(support::is_utf8(c.bytes), c.utf8)
        << Json(c.bytes).dump(-1, ' ', true, Json::error_handler_t::replace);
    bool serialises = true;
    try {
      (void)Json(c.bytes).dump();
    } catch (const Json::exception&) {
      serialises = false;
    }
    EXPECT_EQ(serialises, c.utf8);
  }
}

}  // namespace
