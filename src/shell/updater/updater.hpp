// The self-updater's steps: fetch the feed from the configured endpoints, pick the running
// platform's release, compare its version with the running one, download the bundle with
// progress, refuse it unless its minisign signature verifies against the configured public
// key, and install it by replacing the AppImage in place. Each call blocks the calling
// thread (run it on a worker); nothing is shared between calls, so any thread may call.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/http_client.hpp"
#include "shell/updater/update_feed.hpp"

namespace shell {

struct UpdaterSettings {
  std::vector<std::string> endpoints;  // tried in order until one answers a readable feed
  std::string pubkey;                  // base64 of a minisign public-key file
  std::string current_version;
  std::string target;  // running_target() unless a test says otherwise
};

struct Update {
  std::string current_version;
  FeedRelease release;
};

// The feed's release when it is newer than the running version, nullopt when it is not,
// or why no feed could be read (the last endpoint's failure).
std::expected<std::optional<Update>, std::string> check_for_update(const UpdaterSettings& settings,
                                                                   const core::HttpClient& http);

struct DownloadEvents {
  std::function<void(std::optional<std::uint64_t> content_length)> started;
  std::function<void(std::size_t chunk_length)> progress;
  std::function<void()> finished;
};

// The bundle's bytes once downloaded and verified against `pubkey`, its signed trusted
// comment ending in the feed's version, newer than the running one; or why not, as "the
// update was refused: ..." for a bundle that fails those checks.
std::expected<std::string, std::string> download_update(const Update& update, std::string_view pubkey,
                                                        const core::HttpClient& http, const DownloadEvents& events);

// Replaces the AppImage at `appimage` (a link is followed to its file) by `bundle`,
// atomically and with the file's permission bits kept; on failure the file is unchanged.
std::expected<void, std::string> install_appimage(std::string_view bundle, const std::filesystem::path& appimage);

}  // namespace shell
