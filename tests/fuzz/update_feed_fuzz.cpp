// The update feed's manifest, read for this machine's target as the updater does: its version
// compared with the running one and its signature checked over a fixed bundle.
#include <cstdint>
#include <string_view>

#include "core/text_excerpt.hpp"
#include "shell/updater/minisign.hpp"
#include "shell/updater/semver.hpp"
#include "shell/updater/update_feed.hpp"

namespace {

// The base64 of a minisign public-key file made for the seeds; only its bundle verifies.
constexpr std::string_view kPublicKey =
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMzgxMTg3OURBMDI3ODZBOQpSV1NwaGllZ25ZY1JPUHdkNUgvMlNic01NZy9v"
    "TzZ2TzF6VExnN1JoQi9Xd0lNazRIR0xlOWdTVQo=";
constexpr std::string_view kBundle = "zizivido bundle";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > core::kServiceAnswerBytes) return 0;
  static const auto key = shell::parse_minisign_key(kPublicKey);
  if (!key) __builtin_trap();
  auto release = shell::parse_feed(std::string_view(reinterpret_cast<const char*>(data), size), "linux-x86_64");
  if (!release) return 0;
  (void)shell::compare_versions(release->version, "1.14.1");
  (void)shell::verify_minisign(kBundle, release->signature, *key);
  return 0;
}
