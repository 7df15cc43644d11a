// Lets a web view reach servers whose certificate chains to the extra certificate authority
// named by ZZ_HTTP_CA_FILE (the one the HTTP client trusts too; the local demo and the tests
// sign their provider with it). Certificates that do not chain to it still fail. Main thread.
#pragma once

#include <webkit2/webkit2.h>

namespace shell {

void trust_extra_ca(WebKitWebView* view, WebKitWebContext* context);

}  // namespace shell
