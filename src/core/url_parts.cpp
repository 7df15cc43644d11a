/*
 * Parses a URL with libcurl's URL API and copies out the scheme, host and port, each as empty text
 * when libcurl gives none.
 */
#include "core/url_parts.hpp"

#include <curl/curl.h>

#include <memory>

namespace core {
namespace {

struct UrlDeleter {
  void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

std::string part(CURLU* url, CURLUPart which) {
  char* text = nullptr;
  // Any part libcurl cannot give, such as a port that was never written, becomes empty text rather
  // than a failure.
  if (curl_url_get(url, which, &text, 0) != CURLUE_OK || !text) return {};
  std::string out = text;
  curl_free(text);
  return out;
}

}  // namespace

std::optional<UrlParts> url_parts(std::string_view url) {
  // The deleter frees the handle on every return path, including a failed parse.
  std::unique_ptr<CURLU, UrlDeleter> parsed(curl_url());
  if (!parsed || curl_url_set(parsed.get(), CURLUPART_URL, std::string(url).c_str(), 0) != CURLUE_OK)
    return std::nullopt;
  return UrlParts{part(parsed.get(), CURLUPART_SCHEME), part(parsed.get(), CURLUPART_HOST),
                  part(parsed.get(), CURLUPART_PORT)};
}

}  // namespace core
