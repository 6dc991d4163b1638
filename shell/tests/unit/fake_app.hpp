#pragma once

#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "platform/app.hpp"

// An application handle without a window: records what the framework was asked to do.
class FakeApp : public platform::App {
 public:
  explicit FakeApp(platform::AppConfig config = {}) : App(std::move(config)) {}
  using App::drop_states;

  void emit(const std::string& event, const platform::Json& payload) override {
    emitted.push_back({"*", event, payload});
  }
  void emit_to(const std::string& label, const std::string& event,
               const platform::Json& payload) override {
    emitted.push_back({label, event, payload});
  }
  void request_restart() override { restarts++; }
  void exit() override {}
  bool show_and_focus(const std::string&, const std::string&) override { return false; }
  void run_on_main(std::function<void()> task) override { task(); }
  // Tasks for the worker pool wait until the test runs them, as a slow task would.
  void spawn(std::function<void()> task) override { spawned.push_back(std::move(task)); }
  void run_spawned() {
    for (auto& task : std::exchange(spawned, {})) task();
  }
  void every(std::chrono::milliseconds interval, std::function<bool()> tick) override {
    timers.push_back({interval, std::move(tick)});
  }

  // Plays the event loop's part for the timers: ticks each at its interval until all have ended.
  void run_timers() {
    while (!timers.empty()) {
      std::this_thread::sleep_for(timers.front().interval);
      auto ticking = std::move(timers.front());
      timers.erase(timers.begin());
      if (ticking.tick()) timers.push_back(std::move(ticking));
    }
  }

  struct Emitted {
    std::string target, event;
    platform::Json payload;
  };
  std::vector<Emitted> emitted;
  std::vector<std::function<void()>> spawned;
  struct Timer {
    std::chrono::milliseconds interval;
    std::function<bool()> tick;
  };
  std::vector<Timer> timers;
  int restarts = 0;
};

// Captures one answer, sent through JSON text as the page's channel sends it.
class RecordingReply : public platform::Reply {
 public:
  void resolve(platform::Json value) override { resolved = platform::Json::parse(value.dump()); }
  void reject(std::string message) override { rejected = std::move(message); }
  std::optional<platform::Json> resolved;
  std::optional<std::string> rejected;
};
