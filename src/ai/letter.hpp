// Having the model write a mail-merge letter template for the current tenant: quota check,
// prompt check, a pending history row, the model call, the outcome and the charge.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "core/json.hpp"
#include "core/json_reader.hpp"
#include "db/app_database.hpp"

namespace ai {

struct GenerateLetterRequest {
  std::string prompt;
  std::optional<std::string> case_type;
  std::optional<std::string> template_id;

  static core::reader::Result<GenerateLetterRequest> read(const core::Json& value);
};

struct GenerateLetterResponse {
  std::string content;
  std::uint32_t tokens_used = 0;
  std::optional<std::int32_t> remaining_quota;
  std::int64_t generation_id = 0;

  core::Json to_json() const;
};

// "Prompt cannot be empty", "Prompt is too short" (under 20 bytes) or "Prompt is too long
// (max 10000 characters)".
std::expected<void, std::string> validate_prompt(const std::string& prompt);

// The whole generation for a signed-in user of the tenant; errors are the texts the
// command answers. A letter whose charge fails is stored as failed and not returned.
std::expected<GenerateLetterResponse, std::string> generate_letter(const db::AppDatabase& db,
                                                                   const std::string& tenant_id,
                                                                   const std::string& user_id,
                                                                   const GenerateLetterRequest& request);

}  // namespace ai
