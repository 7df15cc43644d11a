// Test tool: walks an outside page's redirects the way a browser window would, with no
// form and no script: asks a navigation hook before each address, keeps the cookies the
// server sets, and stops at the first answer that is no redirect. One walk per jar at a
// time; the HTTP client may be shared.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "core/http_client.hpp"

namespace testing_support {

using CookieJar = std::map<std::string, std::string>;

struct WalkEnd {
  enum class How { Cancelled, Page, Failed } how;
  std::string url;     // the address cancelled, shown or failed
  std::string detail;  // the page's status and body, or the failure
};

// `before` sees every address about to be requested, the first one included; false
// cancels it and ends the walk. At most `max_hops` requests.
WalkEnd walk_redirects(const core::HttpClient& http, CookieJar& cookies, std::string url,
                       const std::function<bool(const std::string&)>& before, int max_hops = 10);

}  // namespace testing_support
