#include "walk/redirect_walk.hpp"

#include <curl/curl.h>
#include <strings.h>

namespace testing_support {
namespace {

// `location` resolved against `base`.
std::string resolve(const std::string& base, const std::string& location) {
  CURLU* handle = curl_url();
  std::string out = location;
  char* full = nullptr;
  if (handle && curl_url_set(handle, CURLUPART_URL, base.c_str(), 0) == CURLUE_OK &&
      curl_url_set(handle, CURLUPART_URL, location.c_str(), 0) == CURLUE_OK &&
      curl_url_get(handle, CURLUPART_URL, &full, 0) == CURLUE_OK) {
    out = full;
  }
  curl_free(full);
  curl_url_cleanup(handle);
  return out;
}

void keep_cookies(CookieJar& cookies, const core::HttpResponse& response) {
  for (const auto& h : response.headers) {
    if (strcasecmp(h.name.c_str(), "Set-Cookie") != 0) continue;
    auto pair = h.value.substr(0, h.value.find(';'));
    auto eq = pair.find('=');
    if (eq == std::string::npos) continue;
    if (eq + 1 == pair.size()) cookies.erase(pair.substr(0, eq));
    else cookies[pair.substr(0, eq)] = pair.substr(eq + 1);
  }
}

}  // namespace

WalkEnd walk_redirects(const core::HttpClient& http, CookieJar& cookies, std::string url,
                       const std::function<bool(const std::string&)>& before, int max_hops) {
  for (int hop = 0; hop < max_hops; ++hop) {
    if (!before(url)) return {WalkEnd::How::Cancelled, url, ""};
    std::string cookie_header;
    for (const auto& [name, value] : cookies) cookie_header += (cookie_header.empty() ? "" : "; ") + name + "=" + value;
    std::vector<core::HttpHeader> headers;
    if (!cookie_header.empty()) headers.push_back({"Cookie", cookie_header});
    auto response = http.get(url, headers);
    if (!response) return {WalkEnd::How::Failed, url, response.error().text};
    keep_cookies(cookies, *response);
    auto location = response->header("Location");
    if (response->status < 300 || response->status > 399 || !location)
      return {WalkEnd::How::Page, url, std::to_string(response->status) + ": " + response->body};
    url = resolve(url, *location);
  }
  return {WalkEnd::How::Failed, url, "too many redirects"};
}

}  // namespace testing_support
