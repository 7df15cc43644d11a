/*
 * Carries each invocation a window's page posts through to an answer. Before finish_start the
 * invocation is held. After that it is parsed, its page key and window are checked by check_call,
 * and it goes to the shell's own commands or to the program's handler; if neither takes it, it is
 * rejected. A closing window takes its held invocations with it, and the last window to close ends
 * the GTK loop.
 */
#include "shell/shell.hpp"

#include <fmt/format.h>
#include <openssl/rand.h>

#include <algorithm>
#include <utility>

#include "shell/asset_scheme.hpp"
#include "shell/bridge_message.hpp"
#include "shell/bytes_codec.hpp"
#include "shell/capability.hpp"
#include "shell/core_commands.hpp"
#include "shell/event_hub.hpp"
#include "shell/program_handle.hpp"
#include "shell/window.hpp"

namespace shell {
namespace {

// A random key that only the bridge script of local pages knows.
std::string new_page_key() {
  // 24 random bytes give a 48-character lowercase hex key; g_error ends the process, so no shell
  // is built without a key.
  unsigned char bytes[24];
  if (RAND_bytes(bytes, sizeof bytes) != 1) g_error("no random bytes for the page key");
  std::string key;
  for (unsigned char b : bytes) key += fmt::format("{:02x}", b);
  return key;
}

// Web-view storage (local storage among it) lives in per-user folders named after the
// identifier, so it survives restarts.
WebKitWebContext* new_web_context(const AppContext& context) {
  gchar* data = g_build_filename(g_get_user_data_dir(), context.identifier.c_str(), nullptr);
  gchar* cache = g_build_filename(g_get_user_cache_dir(), context.identifier.c_str(), nullptr);
  WebKitWebsiteDataManager* manager =
      webkit_website_data_manager_new("base-data-directory", data, "base-cache-directory", cache, nullptr);
  g_free(data);
  g_free(cache);
  WebKitWebContext* web_context = webkit_web_context_new_with_website_data_manager(manager);
  g_object_unref(manager);
  // The pages come from the binary: a browser's memory and disk caches would only hold second
  // copies of them.
  webkit_web_context_set_cache_model(web_context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  return web_context;
}

}  // namespace

Shell::Shell(AppContext context, std::vector<std::unique_ptr<Plugin>> plugins, CommandHandler handler)
    : context_(std::move(context)),
      plugins_(std::move(plugins)),
      handler_(std::move(handler)),
      events_(std::make_unique<EventHub>(*this)),
      handle_(std::make_unique<ProgramHandle>(*this)),
      page_key_(new_page_key()),
      web_context_(new_web_context(context_)) {
  register_asset_scheme(web_context_, context_);
  for (const auto& plugin : plugins_) plugin->attach(*this);
}

Shell::~Shell() {
  windows_.clear();
  g_object_unref(web_context_);
}

app::AppHandle& Shell::handle() { return *handle_; }

void Shell::manage(std::unique_ptr<app::AppState> state) {
  if (!state_) state_ = std::move(state);
}

void Shell::finish_start() {
  started_ = true;
  // std::exchange empties held_ before the loop and started_ is already true, so each replayed
  // invocation runs through invoke instead of being held again, in arrival order.
  for (auto& held : std::exchange(held_, {})) invoke(*held.from, std::move(held.message), std::move(held.responder));
}

Window& Shell::open_window(const WindowConfig& config, const std::string& uri, WebKitWebContext* web_context,
                           const std::function<void(Window&)>& before_load) {
  windows_.push_back(std::make_unique<Window>(*this, config, web_context));
  Window& window = *windows_.back();
  std::string address = uri.empty() ? local_uri(config.page) : uri;
  // Set before before_load and load, so the window knows from its first navigation whether it must
  // stay on local pages.
  window.keep_local(is_local_uri(address));
  if (before_load) before_load(window);
  window.load(address);
  return window;
}

Window* Shell::window(std::string_view label) {
  for (const auto& w : windows_)
    if (w->label() == label) return w.get();
  return nullptr;
}

std::vector<Window*> Shell::windows() {
  std::vector<Window*> out;
  for (const auto& w : windows_) out.push_back(w.get());
  return out;
}

Plugin* Shell::plugin(std::string_view family) {
  for (const auto& p : plugins_)
    if (p->family() == family) return p.get();
  return nullptr;
}

std::string Shell::local_uri(std::string_view path) const {
  return fmt::format("{}://{}/{}", kAssetScheme, kAssetHost, path);
}

bool Shell::is_local_uri(std::string_view uri) {
  return uri.starts_with(fmt::format("{}://{}/", kAssetScheme, kAssetHost));
}

void Shell::window_closed(Window& window) {
  events_->forget(window);
  // Held invocations keep a raw Window pointer; dropping this window's ones keeps finish_start
  // from replaying them on a destroyed window.
  std::erase_if(held_, [&](const HeldInvocation& held) { return held.from == &window; });
  auto it = std::find_if(windows_.begin(), windows_.end(), [&](const auto& w) { return w.get() == &window; });
  if (it != windows_.end()) {
    // Moved out first so the Window is destroyed only after it has left windows_, when this block
    // ends, rather than inside erase.
    auto closing = std::move(*it);
    windows_.erase(it);
  }
  if (windows_.empty()) gtk_main_quit();
}

void Shell::invoke(Window& from, std::string message, std::shared_ptr<app::Responder> responder) {
  if (!started_) {
    held_.push_back({&from, std::move(message), std::move(responder)});
    return;
  }
  auto request = parse_bridge_request(std::move(message));
  if (!request) {
    responder->reject(request.error());
    return;
  }
  // A call counts as local only when it carries this shell's page key and its window is showing a
  // local page right now; either alone is not enough.
  bool local = request->key == page_key_ && from.showing_local_page();
  if (auto refusal = check_call(request->cmd, from.label(), local)) {
    responder->reject(*refusal);
    return;
  }
  if (is_shell_address(request->cmd)) {
    invoke_shell(from, request->cmd, request->args, std::move(responder));
    return;
  }
  // Kept in its own variable so the not-found answer can still name the command after the handler
  // has run.
  std::string name = request->cmd;
  if (!handler_ || !handler_(*this, app::Invocation{name, std::move(request->args), responder}))
    responder->reject(app::command_not_found(name));
}

void Shell::invoke_shell(Window& from, std::string_view address, const core::Json& args,
                         std::shared_ptr<app::Responder> responder) {
  // For "plugin:fs|read_file", rest is "fs|read_file", family "fs" and command "read_file";
  // without a '|' the whole rest is the family and the command is empty.
  auto rest = address.substr(std::string_view("plugin:").size());
  auto bar = rest.find('|');
  auto family = rest.substr(0, bar);
  auto command = bar == std::string_view::npos ? std::string_view{} : rest.substr(bar + 1);
  ShellCall call{command, args, from, responder};
  // The core commands win over a plugin of the same family name; the family's plugin is asked only
  // when no core command served the call.
  bool served = handle_core_command(*this, family, call);
  if (!served) {
    if (Plugin* p = plugin(family)) served = p->handle(call);
  }
  if (!served) responder->reject(fmt::format("{} is not available in this build", address));
}

}  // namespace shell
