// The URI scheme that serves the embedded interface to the web views (main thread only).
#pragma once

#include <webkit2/webkit2.h>

#include "shell/app_context.hpp"

namespace shell {

inline constexpr const char* kAssetScheme = "zizivido";
inline constexpr const char* kAssetHost = "localhost";

// Registers the scheme on `context`; `app` must outlive it.
void register_asset_scheme(WebKitWebContext* context, const AppContext& app);

}  // namespace shell
