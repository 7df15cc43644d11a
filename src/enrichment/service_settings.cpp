/*
 * Reads a service's URL and the shared key from the environment on every call; the two public
 * functions differ only in which URL variable they name.
 */
#include "enrichment/service_settings.hpp"

#include "core/env_var.hpp"

namespace enrichment {
namespace {

std::expected<ServiceSettings, std::string> settings(const char* url_setting) {
  auto read = [](const char* name) -> std::expected<std::string, std::string> {
    auto value = core::env_text(name);
    // An unset variable and an empty one both give "<NAME> not configured".
    if (!value || value->empty()) return std::unexpected(std::string(name) + " not configured");
    return *value;
  };
  auto url = read(url_setting);
  // The URL is checked first, so when both are missing only the URL is reported.
  if (!url) return std::unexpected(url.error());
  auto key = read("ENRICHMENT_API_KEY");
  if (!key) return std::unexpected(key.error());
  return ServiceSettings{std::move(*url), std::move(*key)};
}

}  // namespace

std::expected<ServiceSettings, std::string> enrichment_settings() { return settings("ENRICHMENT_API_URL"); }
std::expected<ServiceSettings, std::string> validation_settings() { return settings("VALIDATION_API_URL"); }

}  // namespace enrichment
