// The application context: everything the shell is built from (identity, the one window,
// build and package settings, the self-updater's settings and the embedded interface).
// Built once at start and read-only afterwards, so any thread may read it.
#pragma once

#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "shell/embedded_file.hpp"

namespace shell {

// One window of the window list; the members are the settings that shape it.
struct WindowConfig {
  std::string label;
  std::string page;  // a key of the embedded files, without its leading "/"
  std::string title;
  int width = 0, height = 0;
  int min_width = 0, min_height = 0;
  bool resizable = true, maximizable = true, minimizable = true, closable = true;
  bool decorations = true, shadow = true;
  bool centered = false;
  bool visible = true, focus = true, focusable = true;
  bool fullscreen = false, maximized = false, transparent = false;
  bool always_on_top = false, always_on_bottom = false, all_workspaces = false;
  bool skip_taskbar = false, content_protected = false;
  bool drag_drop = true;
  bool incognito = false;
};

struct UpdaterConfig {
  std::vector<std::string> endpoints;
  std::string pubkey;  // base64 of a minisign public-key file
  std::string windows_install_mode;
};

struct AppContext {
  std::string product_name;
  std::string version;
  std::string identifier;  // names the shell's own per-user folders
  std::string package_name;
  std::string description;
  std::string author;
  std::vector<WindowConfig> windows;
  std::string dev_url;          // used by development runs only
  std::string frontend_folder;  // where the embedded interface was built
  std::vector<std::string> icons;
  UpdaterConfig updater;
  std::span<const EmbeddedFile> assets;
  std::span<const EmbeddedFile> window_icon;  // one PNG of 32 x 32 pixels
};

// The program's context with the given embedded tables, or why it cannot be built (a
// version that is not a semantic version, a development URL that does not parse).
std::expected<AppContext, std::string> make_app_context(std::span<const EmbeddedFile> assets,
                                                        std::span<const EmbeddedFile> window_icon);

// The problem with a context's values, or nullopt.
std::optional<std::string> validate(const AppContext& context);

bool is_semver(std::string_view version);
bool is_http_url(std::string_view url);

}  // namespace shell
