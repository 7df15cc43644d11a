/*
 * Resolves a request path against the embedded file keys, which begin with "/", by linear search.
 */
#include "shell/asset_resolver.hpp"

#include <string>

namespace shell {
namespace {

const EmbeddedFile* find(std::span<const EmbeddedFile> files, std::string_view key) {
  for (const auto& file : files)
    if (file.key == key) return &file;
  return nullptr;
}

}  // namespace

ResolvedAsset resolve_asset(std::span<const EmbeddedFile> files, std::string_view request_path) {
  std::string path(request_path.starts_with('/') ? request_path.substr(1) : request_path);
  // An empty path or a bare "/" means the host page.
  if (path.empty()) path = "index.html";
  // For example, "/settings" tries "/settings", then "/settings.html", then
  // "/settings/index.html", then falls back.
  for (const char* suffix : {"", ".html", "/index.html"}) {
    if (const auto* file = find(files, "/" + path + suffix)) return {file, false};
  }
  return {find(files, "/index.html"), true};
}

}  // namespace shell
