// An invocation line as the command harness and the page bridge read it, then the argument
// checks of the named command and of a sample of commands whose arguments hold records,
// lists and optional fields.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "app/command_table.hpp"
#include "command/check_args.hpp"
#include "core/byte_json.hpp"
#include "core/json.hpp"
#include "shell/bridge_message.hpp"

namespace {

constexpr std::array<std::string_view, 15> kSample = {
    "get_leads", "get_claimed_leads", "create_saved_search", "create_export_rule", "test_export_rule",
    "update_export_rule", "save_email_settings", "analytics_get_dashboard_bundle", "create_webhook",
    "update_webhook", "dev_update_tenant", "dev_update_plan", "export_leads_csv", "ai_generate_letter", "storage_upload_file"};

void check(const app::Command* command, const core::Json& args) {
  if (command) (void)app::check_args(*command, args);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);

  // The harness: one JSON value per line, byte values decoded as it reads them.
  if (auto parsed = core::parse_with_bytes(std::string(line)); parsed && parsed->is_object()) {
    const core::Json& request = *parsed;
    auto cmd = request.find("cmd");
    if (cmd != request.end() && cmd->is_string()) {
      const core::Json args = request.value("args", core::Json::object());
      check(app::find_command(cmd->get_ref<const std::string&>()), args);
    }
  }

  // The bridge: its own reading of the same text, then the sample's checks on its arguments.
  auto request = shell::parse_bridge_request(std::string(line));
  if (!request) return 0;
  check(app::find_command(request->cmd), request->args);
  for (auto name : kSample) check(app::find_command(name), request->args);
  return 0;
}
