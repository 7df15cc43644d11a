// plugin:fs — file commands for the interface, against the file scope only. Checks run on
// the main thread; the file work itself runs on the worker pool.
#include <fmt/format.h>
#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>

#include "core/utf8.hpp"
#include "shell/bytes_codec.hpp"
#include "shell/file_scope.hpp"
#include "shell/plugins/command_specs.hpp"
#include "shell/plugins/plugins.hpp"
#include "shell/shell.hpp"

namespace shell {
namespace {

namespace fs = std::filesystem;
using core::Json;
using Result = app::CommandResult;

std::string failure(std::string_view what, std::string_view path, const std::error_code& ec) {
  return fmt::format("failed to {} {}: {}", what, path, ec.message());
}

std::error_code last_error() { return {errno, std::generic_category()}; }

bool option(const Json& args, const char* name) {
  auto options = args.find("options");
  if (options == args.end() || !options->is_object()) return false;
  auto value = options->find(name);
  return value != options->end() && value->is_boolean() && value->get<bool>();
}

Result read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::unexpected(failure("read", path, last_error()));
  std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::unexpected(failure("read", path, last_error()));
  return bytes_value(bytes);
}

Result write_all(const std::string& path, std::string_view data, const Json& args) {
  bool append = option(args, "append");
  bool create_new = option(args, "createNew");
  if (create_new && fs::exists(path)) return std::unexpected(failure("create", path, std::make_error_code(std::errc::file_exists)));
  std::ofstream out(path, std::ios::binary | (append ? std::ios::app : std::ios::trunc));
  if (!out) return std::unexpected(failure("write", path, last_error()));
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  out.close();
  if (!out) return std::unexpected(failure("write", path, last_error()));
  return Json(nullptr);
}

double millis(const struct timespec& t) { return static_cast<double>(t.tv_sec) * 1000.0 + t.tv_nsec / 1e6; }

Result file_info(const std::string& path, bool follow) {
  struct stat st{};
  if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
    return std::unexpected(failure("stat", path, last_error()));
  return Json{{"isFile", S_ISREG(st.st_mode)},
              {"isDirectory", S_ISDIR(st.st_mode)},
              {"isSymlink", S_ISLNK(st.st_mode)},
              {"size", st.st_size},
              {"mtime", millis(st.st_mtim)},
              {"atime", millis(st.st_atim)},
              {"birthtime", nullptr},
              {"readonly", (st.st_mode & S_IWUSR) == 0},
              {"mode", st.st_mode},
              {"uid", st.st_uid},
              {"gid", st.st_gid}};
}

struct FsCommand {
  std::vector<app::ArgSpec> specs;
  std::vector<const char*> paths;  // argument keys that name paths in the scope
  std::function<Result(const Json& args)> run;
};

std::string text(const Json& args, const char* key) { return args.at(key).get<std::string>(); }

const std::map<std::string, FsCommand, std::less<>>& commands() {
  namespace arg = app::arg;
  static const std::map<std::string, FsCommand, std::less<>> table = {
      {"read_file", {{arg::text("path")}, {"path"}, [](const Json& a) { return read_all(text(a, "path")); }}},
      {"read_text_file",
       {{arg::text("path")}, {"path"},
        [](const Json& a) -> Result {
          auto bytes = read_all(text(a, "path"));
          if (!bytes) return bytes;
          auto raw = *read_bytes(*bytes);
          return Json(core::to_valid_utf8(std::string_view(reinterpret_cast<const char*>(raw.data()), raw.size())));
        }}},
      {"write_file",
       {{arg::text("path"), bytes_arg("data"), opt_object_arg("options")}, {"path"},
        [](const Json& a) {
          auto bytes = *read_bytes(a.at("data"));
          return write_all(text(a, "path"), {reinterpret_cast<const char*>(bytes.data()), bytes.size()}, a);
        }}},
      {"write_text_file",
       {{arg::text("path"), arg::text("data"), opt_object_arg("options")}, {"path"},
        [](const Json& a) { return write_all(text(a, "path"), text(a, "data"), a); }}},
      {"read_dir",
       {{arg::text("path")}, {"path"},
        [](const Json& a) -> Result {
          std::string path = text(a, "path");
          std::error_code ec;
          Json entries = Json::array();
          for (fs::directory_iterator it(path, ec), end; !ec && it != end; it.increment(ec)) {
            std::error_code kind_ec;
            auto status = it->symlink_status(kind_ec);
            entries.push_back({{"name", core::to_valid_utf8(it->path().filename().string())},
                               {"isDirectory", it->is_directory(kind_ec)},
                               {"isFile", it->is_regular_file(kind_ec)},
                               {"isSymlink", fs::is_symlink(status)}});
          }
          if (ec) return std::unexpected(failure("read folder", path, ec));
          return entries;
        }}},
      {"stat", {{arg::text("path")}, {"path"}, [](const Json& a) { return file_info(text(a, "path"), true); }}},
      {"lstat", {{arg::text("path")}, {"path"}, [](const Json& a) { return file_info(text(a, "path"), false); }}},
      {"exists",
       {{arg::text("path")}, {"path"},
        [](const Json& a) -> Result {
          std::error_code ec;
          return Json(fs::exists(fs::symlink_status(text(a, "path"), ec)));
        }}},
      {"mkdir",
       {{arg::text("path"), opt_object_arg("options")}, {"path"},
        [](const Json& a) -> Result {
          std::string path = text(a, "path");
          std::error_code ec;
          bool made = option(a, "recursive") ? (fs::create_directories(path, ec), !ec) : fs::create_directory(path, ec);
          if (ec || (!made && !option(a, "recursive")))
            return std::unexpected(failure("create folder", path, ec ? ec : std::make_error_code(std::errc::file_exists)));
          return Json(nullptr);
        }}},
      {"remove",
       {{arg::text("path"), opt_object_arg("options")}, {"path"},
        [](const Json& a) -> Result {
          std::string path = text(a, "path");
          std::error_code ec;
          if (option(a, "recursive")) fs::remove_all(path, ec);
          else if (!fs::remove(path, ec) && !ec) ec = std::make_error_code(std::errc::no_such_file_or_directory);
          if (ec) return std::unexpected(failure("remove", path, ec));
          return Json(nullptr);
        }}},
      {"rename",
       {{arg::text("oldPath"), arg::text("newPath")}, {"oldPath", "newPath"},
        [](const Json& a) -> Result {
          std::error_code ec;
          fs::rename(text(a, "oldPath"), text(a, "newPath"), ec);
          if (ec) return std::unexpected(failure("rename", text(a, "oldPath"), ec));
          return Json(nullptr);
        }}},
      {"copy_file",
       {{arg::text("fromPath"), arg::text("toPath")}, {"fromPath", "toPath"},
        [](const Json& a) -> Result {
          std::error_code ec;
          fs::copy_file(text(a, "fromPath"), text(a, "toPath"), fs::copy_options::overwrite_existing, ec);
          if (ec) return std::unexpected(failure("copy", text(a, "fromPath"), ec));
          return Json(nullptr);
        }}},
      {"truncate",
       {{app::arg::text("path"), app::arg::opt_u64("len")}, {"path"},
        [](const Json& a) -> Result {
          std::error_code ec;
          auto len = a.contains("len") && !a["len"].is_null() ? a["len"].get<std::uint64_t>() : 0;
          fs::resize_file(text(a, "path"), len, ec);
          if (ec) return std::unexpected(failure("truncate", text(a, "path"), ec));
          return Json(nullptr);
        }}},
  };
  return table;
}

class FsPlugin : public Plugin {
 public:
  std::string_view family() const override { return "fs"; }
  void attach(Shell& shell) override { shell_ = &shell; }

  bool handle(const ShellCall& call) override {
    auto it = commands().find(call.command);
    if (it == commands().end()) return false;
    const FsCommand& command = it->second;
    if (auto rejection = check_shell_args(call.command, command.specs, call.args)) {
      call.responder->reject(*rejection);
      return true;
    }
    for (const char* key : command.paths) {
      std::string path = call.args.at(key).get<std::string>();
      if (!shell_->file_scope().allows(path)) {
        call.responder->reject(forbidden_path(path));
        return true;
      }
    }
    shell_->pool().post([&command, args = call.args, responder = call.responder] {
      Result result = command.run(args);
      if (result) responder->resolve(*result);
      else responder->reject(result.error());
    });
    return true;
  }

 private:
  Shell* shell_ = nullptr;
};

}  // namespace

std::unique_ptr<Plugin> fs_plugin() { return std::make_unique<FsPlugin>(); }

}  // namespace shell
