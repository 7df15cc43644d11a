// The URI scheme that serves the embedded interface to the web views (main thread only).
#pragma once

#include <webkit2/webkit2.h>

#include "shell/app_context.hpp"

namespace shell {

inline constexpr const char* kAssetScheme = "zizivido";
inline constexpr const char* kAssetHost = "localhost";

// Sent with every file of the scheme: scripts, styles and connections only to the program's
// own origin, no inline or evaluated script, no plugins, frames or form posts elsewhere.
// Court-record and user text then cannot run as script even if it reached the page as HTML.
inline constexpr const char* kContentSecurityPolicy =
    "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data: blob:; "
    "font-src 'self' data:; connect-src 'self'; media-src 'self' blob:; object-src 'none'; "
    "frame-src 'none'; worker-src 'self'; base-uri 'none'; form-action 'none'; frame-ancestors 'none'";

// Registers the scheme on `context`; `app` must outlive it.
void register_asset_scheme(WebKitWebContext* context, const AppContext& app);

}  // namespace shell
