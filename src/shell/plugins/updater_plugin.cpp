// plugin:updater — check {} answers the newer update ({rid, currentVersion, version, date,
// body, rawJson}) or null; download {rid, onEvent} fetches and verifies its bundle;
// install {rid} puts a downloaded bundle in place of the AppImage; download_and_install
// {rid, onEvent} does both. With `onEvent` (an event name) the download emits
// {event: "Started", data: {contentLength}}, {event: "Progress", data: {chunkLength}} and
// {event: "Finished"} under that name. The work runs on the worker pool; the updates found
// are kept by their rid for the rest of the run.
#include <cstdlib>
#include <map>
#include <mutex>

#include "shell/event_hub.hpp"
#include "shell/plugins/command_specs.hpp"
#include "shell/plugins/plugins.hpp"
#include "shell/shell.hpp"
#include "shell/updater/updater.hpp"

namespace shell {
namespace {

using core::Json;

struct Pending {
  Update update;
  std::optional<std::string> bundle;  // downloaded and verified
};

Json update_record(long rid, const Update& update) {
  const FeedRelease& r = update.release;
  return Json{{"rid", rid},
              {"currentVersion", update.current_version},
              {"version", r.version},
              {"date", r.pub_date ? Json(*r.pub_date) : Json(nullptr)},
              {"body", r.notes ? Json(*r.notes) : Json(nullptr)},
              {"rawJson", r.raw}};
}

class UpdaterPlugin : public Plugin {
 public:
  std::string_view family() const override { return "updater"; }
  void attach(Shell& shell) override { shell_ = &shell; }

  bool handle(const ShellCall& call) override {
    namespace arg = app::arg;
    static const std::vector<app::ArgSpec> none = {};
    static const std::vector<app::ArgSpec> download = {arg::i64("rid"), arg::opt_text("onEvent")};
    static const std::vector<app::ArgSpec> install = {arg::i64("rid")};
    const std::string command(call.command);
    const std::vector<app::ArgSpec>* specs = command == "check"                  ? &none
                                             : command == "install"              ? &install
                                             : command == "download"             ? &download
                                             : command == "download_and_install" ? &download
                                                                                 : nullptr;
    if (!specs) return false;
    if (auto rejection = check_shell_args(call.command, *specs, call.args)) {
      call.responder->reject(*rejection);
      return true;
    }
    if (command != "check") {
      if (auto name = call.args.find("onEvent"); name != call.args.end() && name->is_string() &&
                                                 !is_valid_event_name(name->get<std::string>())) {
        call.responder->reject("invalid event name: " + name->get<std::string>());
        return true;
      }
    }
    shell_->pool().post([this, command, args = call.args, responder = call.responder] {
      auto answer = run(command, args);
      if (answer) responder->resolve(*answer);
      else responder->reject(answer.error());
    });
    return true;
  }

 private:
  static std::expected<Json, std::string> null_or_error(const std::expected<void, std::string>& done) {
    if (!done) return std::unexpected(done.error());
    return Json(nullptr);
  }

  std::expected<Json, std::string> run(const std::string& command, const Json& args) {
    if (command == "check") return check();
    long rid = args.at("rid").get<long>();
    std::optional<std::string> on_event;
    if (auto e = args.find("onEvent"); e != args.end() && e->is_string()) on_event = e->get<std::string>();
    if (command == "download") return null_or_error(fetch(rid, on_event));
    if (command == "install") return null_or_error(install(rid));
    auto fetched = fetch(rid, on_event);
    if (!fetched) return std::unexpected(fetched.error());
    return null_or_error(install(rid));
  }

  UpdaterSettings settings() const {
    const AppContext& context = shell_->context();
    return {context.updater.endpoints, context.updater.pubkey, context.version, running_target()};
  }

  std::expected<Json, std::string> check() {
    auto found = check_for_update(settings(), http_);
    if (!found) return std::unexpected(found.error());
    if (!*found) return Json(nullptr);
    std::lock_guard lock(mutex_);
    long rid = next_rid_++;
    pending_[rid] = Pending{std::move(**found), std::nullopt};
    return update_record(rid, pending_[rid].update);
  }

  std::expected<Update, std::string> update_of(long rid) {
    std::lock_guard lock(mutex_);
    auto it = pending_.find(rid);
    if (it == pending_.end()) return std::unexpected("no update has the resource id " + std::to_string(rid));
    return it->second.update;
  }

  std::expected<void, std::string> fetch(long rid, const std::optional<std::string>& on_event) {
    auto update = update_of(rid);
    if (!update) return std::unexpected(update.error());
    DownloadEvents events;
    if (on_event) {
      app::AppHandle& handle = shell_->handle();
      std::string name = *on_event;
      events.started = [&handle, name](std::optional<std::uint64_t> length) {
        Json data = Json::object();
        data["contentLength"] = length ? Json(*length) : Json(nullptr);
        handle.emit(name, Json{{"event", "Started"}, {"data", data}});
      };
      events.progress = [&handle, name](std::size_t chunk) {
        handle.emit(name, Json{{"event", "Progress"}, {"data", {{"chunkLength", chunk}}}});
      };
      events.finished = [&handle, name] { handle.emit(name, Json{{"event", "Finished"}}); };
    }
    auto bundle = download_update(*update, shell_->context().updater.pubkey, http_, events);
    if (!bundle) return std::unexpected(bundle.error());
    std::lock_guard lock(mutex_);
    pending_[rid].bundle = std::move(*bundle);
    return {};
  }

  std::expected<void, std::string> install(long rid) {
    std::string bundle;
    {
      std::lock_guard lock(mutex_);
      auto it = pending_.find(rid);
      if (it == pending_.end()) return std::unexpected("no update has the resource id " + std::to_string(rid));
      if (!it->second.bundle) return std::unexpected("the update has not been downloaded yet");
      bundle = *it->second.bundle;
    }
    const char* appimage = std::getenv("APPIMAGE");
    if (!appimage || !*appimage)
      return std::unexpected("this installation cannot update itself: the program does not run from an AppImage");
    return install_appimage(bundle, appimage);
  }

  Shell* shell_ = nullptr;
  core::HttpClient http_{core::HttpClientOptions{.connect_timeout = std::chrono::seconds(15)}};
  std::mutex mutex_;
  long next_rid_ = 1;
  std::map<long, Pending> pending_;
};

}  // namespace

std::unique_ptr<Plugin> updater_plugin() { return std::make_unique<UpdaterPlugin>(); }

}  // namespace shell
