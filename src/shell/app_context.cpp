/*
 * Fills the program's fixed application context and checks two of its values with regular
 * expressions before handing it out. The version must be a full semantic version and the
 * development URL must be an http or https URL. validate reports only the first check that fails.
 * The embedded tables are kept as spans, which do not own their data, so the tables must outlive
 * the context.
 */
#include "shell/app_context.hpp"

#include <re2/re2.h>

namespace shell {

bool is_semver(std::string_view version) {
  // Needs major.minor.patch with no leading zeros, plus optional dot-separated pre-release and
  // build parts. For example, "1.14.1" and "1.0.0-rc.1+build.5" match, while "1.2" and "01.2.3" do
  // not.
  static const RE2 pattern(
      R"((0|[1-9]\d*)\.(0|[1-9]\d*)\.(0|[1-9]\d*))"
      R"((?:-((?:0|[1-9]\d*|\d*[a-zA-Z-][0-9a-zA-Z-]*)(?:\.(?:0|[1-9]\d*|\d*[a-zA-Z-][0-9a-zA-Z-]*))*))?)"
      R"((?:\+([0-9a-zA-Z-]+(?:\.[0-9a-zA-Z-]+)*))?)");
  return RE2::FullMatch(version, pattern);
}

bool is_http_url(std::string_view url) {
  static const RE2 pattern(R"(https?://[A-Za-z0-9.\-]+(:\d{1,5})?(/[^\s]*)?)");
  return RE2::FullMatch(url, pattern);
}

std::optional<std::string> validate(const AppContext& context) {
  if (!is_semver(context.version)) return "version \"" + context.version + "\" is not a semantic version";
  if (!is_http_url(context.dev_url)) return "development URL \"" + context.dev_url + "\" does not parse";
  return std::nullopt;
}

std::expected<AppContext, std::string> make_app_context(std::span<const EmbeddedFile> assets,
                                                        std::span<const EmbeddedFile> window_icon) {
  AppContext context;
  context.product_name = "Zizivido Browser";
  context.version = "1.14.1";
  context.identifier = "com.orvelund.zizivido-browser";
  context.package_name = "zizivido-browser";
  context.description = "A lead management application for browsing and claiming docket leads";
  context.author = "Orvelund";

  WindowConfig main;
  main.label = "main";
  main.page = "index.html";
  main.title = context.product_name;
  main.width = 1400;
  main.height = 900;
  main.min_width = 1024;
  main.min_height = 768;
  // The only window; push_back stores a copy of main.
  context.windows.push_back(main);

  context.dev_url = "http://localhost:1420";
  context.frontend_folder = "../dist";
  context.icons = {"icons/32x32.png", "icons/128x128.png", "icons/128x128@2x.png", "icons/icon.icns",
                   "icons/icon.ico"};
  context.updater.endpoints = {"https://zizivido-releases.nyc3.digitaloceanspaces.com/updates/latest.json"};
  // packaging/release-key.pub; the README says how a release is signed.
  context.updater.pubkey =
      "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMTczQTlFMUI3MTVFNkQwMApSV1FBYlY1eEc1NDZGMHBUdm1G"
      "SlpkWTllUkJaZ0pZSFRiNUdZYTJtNjR1YUZXN1Njd2QzckVQaAo=";
  context.updater.windows_install_mode = "passive";
  context.assets = assets;
  context.window_icon = window_icon;

  if (auto problem = validate(context)) return std::unexpected(*problem);
  return context;
}

}  // namespace shell
