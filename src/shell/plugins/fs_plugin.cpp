// plugin:fs — file commands for the interface, against the file scope only. Checks run on
// the main thread and give the canonical paths; the file work runs on the worker pool,
// on exactly those paths (shell/scoped_files.hpp).
#include <functional>
#include <map>

#include "command/invocation.hpp"
#include "shell/bytes_codec.hpp"
#include "shell/file_scope.hpp"
#include "shell/scoped_files.hpp"
#include "shell/plugins/command_specs.hpp"
#include "shell/plugins/plugins.hpp"
#include "shell/shell.hpp"

namespace shell {
namespace {

using core::Json;
using Result = app::CommandResult;
using scoped::ScopedPath;

// False when options is missing or not an object, and when the value is missing or not a boolean.
bool option(const Json& args, const char* name) {
  auto options = args.find("options");
  if (options == args.end() || !options->is_object()) return false;
  auto value = options->find(name);
  return value != options->end() && value->is_boolean() && value->get<bool>();
}

// Fields in order: append, then createNew; each is false unless set to true.
scoped::WriteMode write_mode(const Json& args) { return {option(args, "append"), option(args, "createNew")}; }

// Throws if the key is missing; callers use it only after the spec check has passed.
std::string text(const Json& args, const char* key) { return args.at(key).get<std::string>(); }

// An argument that names a path in the scope; without `follow` a link in its last place
// is the link itself.
struct PathArg {
  const char* key;
  bool follow = true;
};

// One table row: the argument checks, the arguments that name paths, and the work to run on the
// pool with the resolved paths.
struct FsCommand {
  std::vector<app::ArgSpec> specs;
  std::vector<PathArg> paths;
  // The arguments and the checked paths, in the order of `paths`.
  std::function<Result(const Json& args, const std::vector<ScopedPath>& paths)> run;
};

using Paths = std::vector<ScopedPath>;

// Built once on first use. lstat, exists, remove and rename resolve without following a link in
// the last place, so they act on the link itself; every other command follows it, including both
// ends of copy_file.
const std::map<std::string, FsCommand, std::less<>>& commands() {
  namespace arg = app::arg;
  const PathArg path{"path"};
  const PathArg own_path{"path", false};
  static const std::map<std::string, FsCommand, std::less<>> table = {
      {"read_file", {{arg::text("path")}, {path}, [](const Json&, const Paths& p) { return scoped::read_file(p[0]); }}},
      {"read_text_file",
       {{arg::text("path")}, {path}, [](const Json&, const Paths& p) { return scoped::read_text_file(p[0]); }}},
      {"write_file",
       {{arg::text("path"), bytes_arg("data"), opt_object_arg("options")}, {path},
        [](const Json& a, const Paths& p) {
          auto bytes = *read_bytes(a.at("data"));
          // The bytes are passed to write_file as a char view, which lives only for the call.
          return scoped::write_file(p[0], {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, write_mode(a));
        }}},
      {"write_text_file",
       {{arg::text("path"), arg::long_text("data"), opt_object_arg("options")}, {path},
        [](const Json& a, const Paths& p) { return scoped::write_file(p[0], text(a, "data"), write_mode(a)); }}},
      {"read_dir", {{arg::text("path")}, {path}, [](const Json&, const Paths& p) { return scoped::read_dir(p[0]); }}},
      {"stat", {{arg::text("path")}, {path}, [](const Json&, const Paths& p) { return scoped::file_info(p[0]); }}},
      {"lstat", {{arg::text("path")}, {own_path}, [](const Json&, const Paths& p) { return scoped::file_info(p[0]); }}},
      {"exists", {{arg::text("path")}, {own_path}, [](const Json&, const Paths& p) { return scoped::exists(p[0]); }}},
      {"mkdir",
       {{arg::text("path"), opt_object_arg("options")}, {path},
        [](const Json& a, const Paths& p) { return scoped::make_folder(p[0], option(a, "recursive")); }}},
      {"remove",
       {{arg::text("path"), opt_object_arg("options")}, {own_path},
        [](const Json& a, const Paths& p) { return scoped::remove(p[0], option(a, "recursive")); }}},
      {"rename",
       {{arg::text("oldPath"), arg::text("newPath")}, {{"oldPath", false}, {"newPath", false}},
        [](const Json&, const Paths& p) { return scoped::rename(p[0], p[1]); }}},
      {"copy_file",
       {{arg::text("fromPath"), arg::text("toPath")}, {{"fromPath"}, {"toPath"}},
        [](const Json&, const Paths& p) { return scoped::copy_file(p[0], p[1]); }}},
      {"truncate",
       {{arg::text("path"), arg::opt_u64("len")}, {path},
        [](const Json& a, const Paths& p) {
          // A missing or null len truncates the file to zero bytes.
          auto len = a.contains("len") && !a["len"].is_null() ? a["len"].get<std::uint64_t>() : 0;
          return scoped::truncate(p[0], len);
        }}},
  };
  return table;
}

class FsPlugin : public Plugin {
 public:
  std::string_view family() const override { return "fs"; }
  void attach(Shell& shell) override { shell_ = &shell; }

  bool handle(const ShellCall& call) override {
    // The std::less<> comparator lets the string_view command be looked up without building a
    // string.
    auto it = commands().find(call.command);
    if (it == commands().end()) return false;
    const FsCommand& command = it->second;
    // Arguments are checked before any path is read, so the later at().get<std::string>() finds a
    // string.
    if (auto rejection = check_shell_args(call.command, command.specs, call.args)) {
      call.responder->reject(*rejection);
      return true;
    }
    Paths paths;
    // Paths are resolved in table order. The first one outside the scope rejects the whole call,
    // quoting the text the page sent, before any file work starts.
    for (const auto& [key, follow] : command.paths) {
      std::string path = call.args.at(key).get<std::string>();
      auto real = shell_->file_scope().resolve(path, follow);
      if (!real) {
        call.responder->reject(forbidden_path(path));
        return true;
      }
      // Keeps both the canonical path and the text the page sent.
      paths.push_back({std::move(*real), std::move(path)});
    }
    // The command is captured by reference into the static table, which lives for the whole
    // process. The arguments are copied, because call.args is a reference that ends when handle
    // returns.
    shell_->pool().post([&command, args = call.args, paths = std::move(paths), responder = call.responder] {
      // Runs on a pool thread; the result goes to the responder from there.
      app::answer(*responder, app::run_guarded([&] { return command.run(args, paths); }));
    });
    return true;
  }

 private:
  // Set by attach; handle dereferences it for the scope and the pool.
  Shell* shell_ = nullptr;
};

}  // namespace

// Returns a new FsPlugin, which needs attach before its first handle.
std::unique_ptr<Plugin> fs_plugin() { return std::make_unique<FsPlugin>(); }

}  // namespace shell
