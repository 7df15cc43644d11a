// Maps a path that the web view asks the asset scheme for to a file of the embedded table:
// the path itself, then with ".html", then with "/index.html", and else the host page, so
// that any in-page path reloads into the single page. Pure; safe from any thread.
#pragma once

#include <span>
#include <string_view>

#include "shell/embedded_file.hpp"

namespace shell {

struct ResolvedAsset {
  const EmbeddedFile* file = nullptr;  // null: not even the host page is stored
  bool fallback = false;               // the host page stands in for a path not stored
};

ResolvedAsset resolve_asset(std::span<const EmbeddedFile> files, std::string_view request_path);

}  // namespace shell
