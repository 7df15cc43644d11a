/*
 * Holds one reply to a page's script message and makes sure it is sent at most once, always on the
 * main thread.
 */
#include "shell/bridge_responder.hpp"

#include "shell/bridge_message.hpp"
#include "shell/main_queue.hpp"

namespace shell {
namespace {

void send(WebKitScriptMessageReply* reply, JSCContext* context, const std::string& text) {
  JSCValue* value = jsc_value_new_string(context, text.c_str());
  webkit_script_message_reply_return_value(reply, value);
  g_object_unref(value);
}

void release(WebKitScriptMessageReply* reply, JSCContext* context) {
  webkit_script_message_reply_unref(reply);
  g_object_unref(context);
}

}  // namespace

// Takes its own references, which are released once, through release.
BridgeResponder::BridgeResponder(WebKitScriptMessageReply* reply, JSCContext* context)
    : reply_(webkit_script_message_reply_ref(reply)), context_(JSC_CONTEXT(g_object_ref(context))) {}

BridgeResponder::~BridgeResponder() {
  if (!reply_) return;
  auto* reply = reply_;
  auto* context = context_;
  if (on_main_thread()) {
    // Only on the main thread is an unanswered command rejected; on other threads the references
    // are only released, by a task posted to the main thread.
    if (!answered_) send(reply, context, answer_text(false, "the command ended without an answer"));
    release(reply, context);
  } else {
    post_to_main([reply, context] { release(reply, context); });
  }
}

void BridgeResponder::answer(bool ok, const core::Json& value) {
  // exchange lets only the first answer through; clearing reply_ makes the destructor skip its
  // work.
  if (answered_.exchange(true)) return;
  auto* reply = std::exchange(reply_, nullptr);
  auto* context = context_;
  // The text is built on the calling thread; only sending and releasing need the main thread.
  auto deliver = [reply, context, text = answer_text(ok, value)] {
    send(reply, context, text);
    release(reply, context);
  };
  if (on_main_thread()) deliver();
  else post_to_main(std::move(deliver));
}

}  // namespace shell
