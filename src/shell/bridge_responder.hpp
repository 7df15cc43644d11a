// Answers one page invocation through the web view's message reply. resolve()/reject()
// may be called from any thread, once; the reply itself is touched on the main thread only.
#pragma once

#include <webkit2/webkit2.h>

#include <atomic>

#include "command/invocation.hpp"

namespace shell {

class BridgeResponder : public app::Responder {
 public:
  BridgeResponder(WebKitScriptMessageReply* reply, JSCContext* context);
  ~BridgeResponder() override;
  BridgeResponder(const BridgeResponder&) = delete;
  BridgeResponder& operator=(const BridgeResponder&) = delete;

  void resolve(const core::Json& value) override { answer(true, value); }
  void reject(const core::Json& value) override { answer(false, value); }

 private:
  void answer(bool ok, const core::Json& value);

  std::atomic<bool> answered_{false};
  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

}  // namespace shell
