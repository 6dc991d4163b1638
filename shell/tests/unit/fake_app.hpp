#pragma once

#include <optional>
#include <vector>

#include "platform/app.hpp"

// An application handle without a window: records what the framework was asked to do.
class FakeApp : public platform::App {
 public:
  explicit FakeApp(platform::AppConfig config = {}) : App(std::move(config)) {}

  void emit(const std::string& event, const platform::Json& payload) override {
    emitted.push_back({"*", event, payload});
  }
  void emit_to(const std::string& label, const std::string& event,
               const platform::Json& payload) override {
    emitted.push_back({label, event, payload});
  }
  void request_restart() override { restarts++; }
  void exit() override {}
  bool show_and_focus(const std::string&) override { return false; }
  void run_on_main(std::function<void()> task) override { task(); }
  void spawn(std::function<void()> task) override { task(); }

  struct Emitted {
    std::string target, event;
    platform::Json payload;
  };
  std::vector<Emitted> emitted;
  int restarts = 0;
};

// Captures one answer.
class RecordingReply : public platform::Reply {
 public:
  void resolve(platform::Json value) override { resolved = std::move(value); }
  void reject(std::string message) override { rejected = std::move(message); }
  std::optional<platform::Json> resolved;
  std::optional<std::string> rejected;
};
