/*
 * Carries out the self-update in three calls that share no state, each taking what the previous
 * one returned. check_for_update walks the configured feeds in order and returns the first
 * readable feed's release when its version is newer than the running one. download_update then
 * fetches that release's bundle over https and reports progress through the DownloadEvents
 * callbacks. It accepts the bundle only after the minisign signature verifies and the trusted
 * comment names the announced, newer version. install_appimage then writes the accepted bytes over
 * the AppImage's real file.
 */
#include "shell/updater/updater.hpp"

#include <sys/stat.h>

#include "core/replace_file.hpp"
#include "core/text_excerpt.hpp"
#include "shell/updater/minisign.hpp"
#include "shell/updater/semver.hpp"

namespace shell {
namespace {

// Update code must come over TLS: a plain address is refused before anything is sent.
bool is_https(std::string_view url) { return url.starts_with("https://"); }

// Fetches one endpoint's feed with the body capped at core::kServiceAnswerBytes and gives the body
// to parse_feed to pick the target's release. An unreachable endpoint, an answer that is not ok()
// or a parse failure each become a message, which the caller keeps as its latest failure.
std::expected<FeedRelease, std::string> fetch_feed(const std::string& endpoint, const std::string& target,
                                                   const core::HttpClient& http) {
  if (!is_https(endpoint)) return std::unexpected("the update feed " + endpoint + " is not an https address");
  core::HttpRequest request{.url = endpoint, .headers = {{"Accept", "application/json"}}};
  request.max_body_bytes = core::kServiceAnswerBytes;
  auto answer = http.send(request);
  if (!answer) return std::unexpected("the update feed could not be reached: " + answer.error().text);
  if (!answer->ok()) return std::unexpected("the update feed answered HTTP " + std::to_string(answer->status));
  return parse_feed(answer->body, target);
}

// A genuine signature says nothing about which release it signed; the trusted comment
// ("<name> <version>") does, so an older bundle cannot be announced as a newer version.
std::expected<void, std::string> check_signed_version(std::string_view trusted_comment, const Update& update) {
  // rfind gives npos when there is no space, and npos + 1 wraps to 0, so a comment without a space
  // is taken whole; for "app 1.4.0" the version is "1.4.0".
  std::string_view version = trusted_comment.substr(trusted_comment.rfind(' ') + 1);
  // A leading "v" is dropped, so "app v1.4.0" matches a feed version of "1.4.0"; the feed's
  // version itself is compared as given.
  if (version.starts_with("v")) version.remove_prefix(1);
  if (version != update.release.version)
    return std::unexpected("the bundle is signed as \"" + std::string(trusted_comment) + "\", not as version " +
                           update.release.version + " that the feed announces");
  // Because the signed version must equal the announced one, this also refuses a correctly signed
  // older bundle; a version compare_versions cannot order is refused as well.
  auto order = compare_versions(version, update.current_version);
  if (!order || *order <= 0)
    return std::unexpected("the bundle's version " + std::string(version) + " is not newer than the running version " +
                           update.current_version);
  return {};
}

}  // namespace

std::expected<std::optional<Update>, std::string> check_for_update(const UpdaterSettings& settings,
                                                                   const core::HttpClient& http) {
  if (settings.endpoints.empty()) return std::unexpected("no update feed is configured");
  // Holds only the latest endpoint's failure; each failing endpoint overwrites the one before.
  std::string failure;
  for (const auto& endpoint : settings.endpoints) {
    auto release = fetch_feed(endpoint, settings.target, http);
    if (!release) {
      failure = release.error();
      continue;
    }
    // The first endpoint that yields a release decides the answer; later endpoints are not tried,
    // even when this release is not newer.
    auto order = compare_versions(release->version, settings.current_version);
    if (!order) return std::unexpected("the running version " + settings.current_version + " is not a semantic version");
    // Equal or older (order 0 or below) means no update: a value holding nullopt, not an error.
    if (*order <= 0) return std::optional<Update>{};
    return std::optional<Update>{Update{settings.current_version, std::move(*release)}};
  }
  // Reached only when every endpoint failed.
  return std::unexpected(failure);
}

std::expected<std::string, std::string> download_update(const Update& update, std::string_view pubkey,
                                                        const core::HttpClient& http, const DownloadEvents& events) {
  // The key is parsed before any download, so an unusable configured key costs no traffic.
  auto key = parse_minisign_key(pubkey);
  if (!key) return std::unexpected("the configured update key cannot be used: " + key.error());
  if (!is_https(update.release.url))
    return std::unexpected("the update's bundle " + update.release.url + " is not an https address");

  core::HttpRequest request;
  request.url = update.release.url;
  bool started = false;
  // Called by the client for each received piece. started fires once, on the first piece, with the
  // length the client reports (nullopt when unknown); progress then gets each piece's size, the
  // first piece included.
  request.on_body_piece = [&](std::string_view piece, std::optional<std::uint64_t> length) {
    if (!started) {
      started = true;
      if (events.started) events.started(length);
    }
    if (events.progress) events.progress(piece.size());
  };
  auto answer = http.send(request);
  if (!answer) return std::unexpected("the update could not be downloaded: " + answer.error().text);
  if (!answer->ok()) return std::unexpected("the update's download answered HTTP " + std::to_string(answer->status));
  // With no piece received, started still fires, with 0, so a listener sees started before
  // finished even for an empty body.
  if (!started && events.started) events.started(0);  // an empty body
  if (events.finished) events.finished();

  // Verification runs only after the whole body is in memory and finished has fired. On success it
  // yields the trusted comment that check_signed_version reads.
  auto verified = verify_minisign(answer->body, update.release.signature, *key);
  if (!verified) return std::unexpected("the update was refused: " + verified.error());
  if (auto signed_for = check_signed_version(*verified, update); !signed_for)
    return std::unexpected("the update was refused: " + signed_for.error());
  return std::move(answer->body);
}

std::expected<void, std::string> install_appimage(std::string_view bundle, const std::filesystem::path& appimage) {
  std::error_code ec;
  // canonical follows links, so the real file and not a link to it is replaced; it fails when the
  // path does not exist.
  std::filesystem::path target = std::filesystem::canonical(appimage, ec);
  if (ec) return std::unexpected("the AppImage " + appimage.string() + " cannot be found: " + ec.message());
  struct stat info{};
  // Only a regular file is replaced. Its mode is read here so that the new file keeps the low
  // twelve permission bits: read, write and execute plus setuid, setgid and sticky.
  if (::stat(target.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
    return std::unexpected("the AppImage " + target.string() + " is not a file");
  if (auto replaced = core::replace_file(target, bundle, info.st_mode & 07777); !replaced)
    return std::unexpected("the update could not be installed to " + target.string() + ": " +
                           replaced.error().message());
  return {};
}

}  // namespace shell
