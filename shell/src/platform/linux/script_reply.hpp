#pragma once

#include <webkit2/webkit2.h>

#include <atomic>
#include <functional>
#include <string>

#include "platform/app.hpp"

namespace platform::linux_backend {

class LinuxApp;

// One IPC call's answer channel: the page's POST to the IPC path, answered with a JSON body
// {"ok": true, "value": …} or {"ok": false, "error": "…"}. It may be answered from a worker
// thread; the answer is handed to the page on the main thread. An unanswered call is rejected
// when the channel is dropped.
class ScriptReply final : public Reply {
 public:
  ScriptReply(LinuxApp& app, WebKitURISchemeRequest* request, std::string content_security_policy);
  ~ScriptReply() override;

  void resolve(Json value) override;
  void reject(std::string message) override;

 private:
  void finish(Json answer);
  void on_main(std::function<void()> task);

  LinuxApp& app_;
  WebKitURISchemeRequest* request_;
  std::string csp_;
  std::atomic<bool> answered_{false};
};

}  // namespace platform::linux_backend
