/*
 * Decides which bridge calls a page may make and which URLs the opener may open. A static table of
 * command families is expanded once into full "plugin:<family>|<name>" addresses, and a hash set
 * of views into those strings answers is_granted. check_call joins three tests: the page must be
 * local, the window must cover the address, and shell addresses must be granted. opener_allows
 * filters URLs by scheme and treats a mailto: link with an attachment parameter as outside the
 * scope.
 */
#include "shell/capability.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <unordered_set>

namespace shell {
namespace {

// One family of shell commands; each name becomes "plugin:<name>|<command>" in granted_commands().
struct Family {
  std::string_view name;
  std::vector<std::string_view> commands;
};

// The core grant (queries, events, paths, images, menus, tray; no window setter) and the
// plugins' grants. "shell_version" is the query of this shell's own version.
const std::vector<Family>& families() {
  // Order here is the order of granted_commands(); a command absent from this table is refused by
  // check_call even from the main window.
  static const std::vector<Family> table = {
      {"app", {"bundle_type", "identifier", "name", "register_listener", "remove_listener", "version", "shell_version"}},
      {"event", {"emit", "emit_to", "listen", "unlisten"}},
      {"image", {"from_bytes", "from_path", "new", "rgba", "size"}},
      {"menu", {"append", "create_default", "get", "insert", "is_checked", "is_enabled", "items", "new", "popup",
                "prepend", "remove", "remove_at", "set_accelerator", "set_as_app_menu", "set_as_help_menu_for_nsapp",
                "set_as_window_menu", "set_as_windows_menu_for_nsapp", "set_checked", "set_enabled", "set_icon",
                "set_text", "text"}},
      {"path", {"basename", "dirname", "extname", "is_absolute", "join", "normalize", "resolve", "resolve_directory"}},
      {"resources", {"close"}},
      {"tray", {"get_by_id", "new", "remove_by_id", "set_icon", "set_icon_as_template", "set_menu",
                "set_show_menu_on_left_click", "set_temp_dir_path", "set_title", "set_tooltip", "set_visible"}},
      {"webview", {"get_all_webviews", "internal_toggle_devtools", "webview_position", "webview_size"}},
      {"window", {"available_monitors", "current_monitor", "cursor_position", "get_all_windows", "inner_position",
                  "inner_size", "internal_toggle_maximize", "is_always_on_top", "is_closable", "is_decorated",
                  "is_enabled", "is_focused", "is_fullscreen", "is_maximizable", "is_maximized", "is_minimizable",
                  "is_minimized", "is_resizable", "is_visible", "monitor_from_point", "outer_position", "outer_size",
                  "primary_monitor", "scale_factor", "theme", "title"}},
      {"dialog", {"ask", "confirm", "message", "open", "save"}},
      {"fs", {"copy_file", "create", "exists", "fstat", "ftruncate", "lstat", "mkdir", "open", "read", "read_dir",
              "read_file", "read_text_file", "read_text_file_lines", "read_text_file_lines_next", "remove", "rename",
              "scope-app-index", "scope-app-recursive", "seek", "stat", "truncate", "unwatch", "watch", "write",
              "write_file", "write_text_file"}},
      {"opener", {"open_url", "reveal_item_in_dir"}},
      {"process", {"restart"}},
      {"updater", {"check", "download", "download_and_install", "install"}},
  };
  return table;
}

const std::unordered_set<std::string_view>& granted_set() {
  // The views point into the strings of the static list from granted_commands(), which lives until
  // exit, so they never dangle.
  static const std::unordered_set<std::string_view> set = [] {
    std::unordered_set<std::string_view> s;
    for (const auto& address : granted_commands()) s.insert(address);
    return s;
  }();
  return set;
}

// The sign-in window shows the provider's pages; its own pages need the application's
// queries and events at most, never files, dialogs, links, menus or the process.
bool sign_in_needs(std::string_view address) {
  // A prefix test on "plugin:<family>|" with the bar included, so a family such as "windows" would
  // not match "window".
  for (std::string_view family : {"app", "event", "path", "window"})
    if (address.starts_with(fmt::format("plugin:{}|", family))) return true;
  return false;
}

}  // namespace

bool is_shell_address(std::string_view address) { return address.starts_with("plugin:"); }

const std::vector<std::string>& granted_commands() {
  // Built once on first use; a function-local static is initialised at most once even if several
  // threads call at the same time.
  static const std::vector<std::string> list = [] {
    std::vector<std::string> out;
    for (const auto& family : families())
      for (auto command : family.commands) out.push_back(fmt::format("plugin:{}|{}", family.name, command));
    return out;
  }();
  return list;
}

bool is_granted(std::string_view address) { return granted_set().contains(address); }

std::string acl_refusal(std::string_view address) { return fmt::format("Command {} not allowed by ACL", address); }

// Whether a mailto: URL asks the mail program to attach a file ("attach" or "attachment",
// in any case, percent-encoded or not): a page must not mail the user's files away.
bool mail_with_attachment(std::string_view url) {
  // Without a '?' there are no header fields, so nothing can ask for an attachment.
  auto query = url.find('?');
  if (query == std::string_view::npos) return false;
  std::string_view rest = url.substr(query + 1);
  while (!rest.empty()) {
    auto amp = rest.find('&');
    std::string_view pair = rest.substr(0, amp);
    // The last pair has no '&'; rest becomes empty and the loop ends after it.
    rest = amp == std::string_view::npos ? std::string_view{} : rest.substr(amp + 1);
    // Only the field name counts; a pair without '=' is all name.
    std::string_view raw = pair.substr(0, pair.find('='));
    // The name decoded, in lower case, without blanks (mail programs trim them).
    std::string name;
    for (std::size_t i = 0; i < raw.size(); ++i) {
      char c = raw[i];
      // A '%' must be followed by two hex digits to decode; a bare or short '%' is kept as it is.
      // E.g. "At%20tach" decodes its "%20" to a blank, which is then dropped, and gives "attach".
      if (c == '%' && i + 2 < raw.size() && std::isxdigit(static_cast<unsigned char>(raw[i + 1])) &&
          std::isxdigit(static_cast<unsigned char>(raw[i + 2]))) {
        c = static_cast<char>(std::stoi(std::string(raw.substr(i + 1, 2)), nullptr, 16));
        i += 2;
      }
      // '+' is dropped too, since in a query it stands for a blank.
      if (c != ' ' && c != '+' && c != '\t') name += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (name == "attach" || name == "attachment") return true;
  }
  return false;
}

// mailto: is checked first because it needs more than a prefix test; any scheme not listed, file:
// included, is refused.
bool opener_allows(std::string_view url) {
  if (url.starts_with("mailto:")) return !mail_with_attachment(url);
  for (std::string_view prefix : {"tel:", "http://", "https://"})
    if (url.starts_with(prefix)) return true;
  return false;
}

std::string url_refusal(std::string_view url) { return fmt::format("Not allowed to open url {}", url); }

std::optional<std::string> check_call(std::string_view address, std::string_view window_label, bool local_page) {
  // A page that is not local is refused every call, program commands included.
  if (!local_page) return acl_refusal(address);
  // Program commands need no grant, so a local page of any window may call them.
  if (!is_shell_address(address)) return std::nullopt;
  // The main window may use every granted command; the sign-in window may use only the app, event,
  // path and window families. E.g. "plugin:fs|read_file" from "auth-login" is refused, while
  // "plugin:app|version" is allowed.
  bool window_covered = window_label == kMainWindow || (window_label == kAuthWindow && sign_in_needs(address));
  if (!window_covered || !is_granted(address)) return acl_refusal(address);
  return std::nullopt;
}

}  // namespace shell
