#pragma once

#include <webkit2/webkit2.h>

#include <atomic>

#include "platform/app.hpp"

namespace platform::linux_backend {

class LinuxApp;

// One IPC call's answer channel. It may be answered from a worker thread; the answer is handed
// to the page on the main thread. An unanswered call is rejected when the channel is dropped.
class ScriptReply final : public Reply {
 public:
  ScriptReply(LinuxApp& app, WebKitScriptMessageReply* reply, JSCContext* context);
  ~ScriptReply() override;

  void resolve(Json value) override;
  void reject(std::string message) override;

 private:
  void on_main(std::function<void()> task);
  void finish(std::function<void(WebKitScriptMessageReply*, JSCContext*)> answer);

  LinuxApp& app_;
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
  std::atomic<bool> answered_{false};
};

}  // namespace platform::linux_backend
