#include "platform/linux/script_reply.hpp"

#include "platform/linux/linux_app.hpp"

namespace platform::linux_backend {

ScriptReply::ScriptReply(LinuxApp& app, WebKitScriptMessageReply* reply, JSCContext* context)
    : app_(app),
      reply_(webkit_script_message_reply_ref(reply)),
      context_(JSC_CONTEXT(g_object_ref(context))) {}

ScriptReply::~ScriptReply() {
  if (!answered_) reject("The command was dropped without an answer.");
  WebKitScriptMessageReply* reply = reply_;
  JSCContext* context = context_;
  on_main([reply, context] {
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
}

// WebKit objects are touched on the main thread only.
void ScriptReply::on_main(std::function<void()> task) {
  if (app_.on_main_thread()) {
    task();
  } else {
    app_.run_on_main(std::move(task));
  }
}

void ScriptReply::finish(std::function<void(WebKitScriptMessageReply*, JSCContext*)> answer) {
  if (answered_.exchange(true)) return;
  WebKitScriptMessageReply* reply = webkit_script_message_reply_ref(reply_);
  JSCContext* context = JSC_CONTEXT(g_object_ref(context_));
  on_main([answer = std::move(answer), reply, context] {
    answer(reply, context);
    webkit_script_message_reply_unref(reply);
    g_object_unref(context);
  });
}

void ScriptReply::resolve(Json value) {
  finish([text = value.dump()](WebKitScriptMessageReply* reply, JSCContext* context) {
    JSCValue* js = jsc_value_new_from_json(context, text.c_str());
    webkit_script_message_reply_return_value(reply, js);
    g_object_unref(js);
  });
}

void ScriptReply::reject(std::string message) {
  finish([message = std::move(message)](WebKitScriptMessageReply* reply, JSCContext*) {
    webkit_script_message_reply_return_error_message(reply, message.c_str());
  });
}

}  // namespace platform::linux_backend
