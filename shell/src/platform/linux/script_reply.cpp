/*
 * Answers one page IPC request with a JSON body, from whatever thread resolves or rejects it.
 * Every use of the WebKit request is routed to the main thread. The request carries its own
 * reference, taken in the constructor and released in the destructor. A reply that is destroyed
 * unanswered rejects itself first.
 */
#include "platform/linux/script_reply.hpp"

#include "platform/linux/asset_scheme.hpp"
#include "platform/linux/linux_app.hpp"

namespace platform::linux_backend {

ScriptReply::ScriptReply(LinuxApp& app, WebKitURISchemeRequest* request,
                         std::string content_security_policy)
    : app_(app),
      request_(WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request))),
      csp_(std::move(content_security_policy)) {}

ScriptReply::~ScriptReply() {
  if (!answered_) reject("The command was dropped without an answer.");
  // The release is posted to the main thread because the destructor may run on a worker.
  on_main([request = request_] { g_object_unref(request); });
}

// WebKit objects are touched on the main thread only.
void ScriptReply::on_main(std::function<void()> task) {
  if (app_.on_main_thread()) {
    task();
  } else {
    app_.run_on_main(std::move(task));
  }
}

void ScriptReply::finish(Json answer) {
  // The first answer wins; any later resolve or reject, including the destructor's, does nothing.
  if (answered_.exchange(true)) return;
  // This extra reference belongs to the deliver task, so the request survives even if the reply is
  // destroyed before the main thread runs that task.
  auto* request = WEBKIT_URI_SCHEME_REQUEST(g_object_ref(request_));
  // Escaped to ASCII, so text that is not valid UTF-8 cannot make the answer unwritable.
  auto deliver = [request, csp = csp_,
                  body = answer.dump(-1, ' ', true, Json::error_handler_t::replace)]() mutable {
    respond(request, 200, "OK", "application/json; charset=utf-8", std::move(body), csp);
    g_object_unref(request);
  };
  on_main(std::move(deliver));
}

void ScriptReply::resolve(Json value) { finish(Json{{"ok", true}, {"value", std::move(value)}}); }

void ScriptReply::reject(std::string message) {
  finish(Json{{"ok", false}, {"error", std::move(message)}});
}

}  // namespace platform::linux_backend
