/*
 * Reads the update manifest with the strict JSON parser and picks out the release for one target.
 * It refuses a feed without a semantic version, or without a platform entry that carries both a
 * url and a signature. running_target builds the target string from uname.
 */
#include "shell/updater/update_feed.hpp"

#include <sys/utsname.h>

#include "core/json_strict.hpp"
#include "shell/app_context.hpp"

namespace shell {
namespace {

// A missing key and a value that is not a string both read as absent.
std::optional<std::string> optional_text(const core::Json& object, const char* key) {
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

std::expected<FeedRelease, std::string> parse_feed(std::string_view text, std::string_view target) {
  auto parsed = core::parse_strict_text(text);
  if (!parsed) return std::unexpected("the update feed is not valid JSON: " + parsed.error().text());
  const core::Json& feed = *parsed;
  if (!feed.is_object()) return std::unexpected("the update feed is not a JSON object");

  FeedRelease release;
  auto version = optional_text(feed, "version");
  if (!version) return std::unexpected("the update feed has no version");
  // "v1.4.0" becomes "1.4.0"; the error below quotes the feed's text as written.
  release.version = version->starts_with("v") ? version->substr(1) : *version;
  if (!is_semver(release.version))
    return std::unexpected("the update feed's version \"" + *version + "\" is not a semantic version");
  release.notes = optional_text(feed, "notes");
  release.pub_date = optional_text(feed, "pub_date");

  auto platforms = feed.find("platforms");
  if (platforms == feed.end() || !platforms->is_object())
    return std::unexpected("the update feed lists no platforms");
  auto entry = platforms->find(std::string(target) + "-appimage");
  // For "linux-x86_64", the entry "linux-x86_64-appimage" is tried first, then "linux-x86_64".
  if (entry == platforms->end()) entry = platforms->find(std::string(target));
  if (entry == platforms->end() || !entry->is_object())
    return std::unexpected("the update feed has no entry for the platform " + std::string(target));
  auto url = optional_text(*entry, "url");
  auto signature = optional_text(*entry, "signature");
  if (!url || !signature)
    return std::unexpected("the update feed's entry for " + std::string(target) + " needs a url and a signature");
  release.url = *url;
  release.signature = *signature;
  release.raw = feed;
  return release;
}

std::string running_target() {
  utsname name{};
  std::string machine = uname(&name) == 0 ? name.machine : "unknown";
  // "armv7l" and similar become "armv7", giving "linux-armv7"; a failing uname gives
  // "linux-unknown".
  if (machine.starts_with("armv7")) machine = "armv7";
  return "linux-" + machine;
}

}  // namespace shell
