/*
 * Wraps a shell command's argument list in a synchronous app::Command, so the program's own
 * check_args produces the rejection text. It also builds two argument checks that return
 * invalid_type errors naming the expected type.
 */
#include "shell/plugins/command_specs.hpp"

#include "command/check_args.hpp"
#include "shell/bytes_codec.hpp"

namespace shell {

std::optional<std::string> check_shell_args(std::string_view command, const std::vector<app::ArgSpec>& specs,
                                            const core::Json& args) {
  app::Command spec{command, app::Kind::Sync, specs, {}};
  return app::check_args(spec, args);
}

app::ArgSpec bytes_arg(std::string_view key) {
  return {key, [](const core::Json& v) -> core::reader::Result<void> {
            // Binary JSON passes directly; any other value passes only if read_bytes accepts it.
            if (v.is_binary() || read_bytes(v)) return {};
            return std::unexpected(core::reader::invalid_type(v, "a byte array"));
          }};
}

// Null and objects pass; anything else is rejected with "a map" as the expected type.
app::ArgSpec opt_object_arg(std::string_view key) {
  return {key,
          [](const core::Json& v) -> core::reader::Result<void> {
            if (v.is_null() || v.is_object()) return {};
            return std::unexpected(core::reader::invalid_type(v, "a map"));
          },
          true};
}

}  // namespace shell
