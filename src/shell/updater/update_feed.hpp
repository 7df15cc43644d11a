// The update feed: a static JSON manifest with the newest `version`, its `notes` and
// `pub_date`, and under `platforms` one entry per target ("linux-x86_64", ...) with the
// bundle's `url` and its minisign `signature`. Pure functions; safe from any thread.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "core/json.hpp"

namespace shell {

// The feed's release for one target.
struct FeedRelease {
  std::string version;  // without a leading "v"
  std::optional<std::string> notes;
  std::optional<std::string> pub_date;
  std::string url;
  std::string signature;  // base64 of the bundle's .minisig file
  core::Json raw;         // the whole manifest
};

// The release of `target` in the manifest `text` (the AppImage entry "<target>-appimage"
// wins over "<target>"), or why it cannot be read.
std::expected<FeedRelease, std::string> parse_feed(std::string_view text, std::string_view target);

// The running platform's target: "linux-" and the processor ("x86_64", "aarch64", ...).
std::string running_target();

}  // namespace shell
