/*
 * Runs a letter generation end to end: it reads the request record, checks config, quota and
 * prompt, writes a pending history row, calls the model, then stores the letter and charges the
 * quota. The row is marked failed at whichever later step fails. Errors come back as display
 * texts.
 */
#include "ai/letter.hpp"

#include <fmt/format.h>

#include "ai/client.hpp"
#include "ai/history.hpp"
#include "ai/prompts.hpp"
#include "ai/quota.hpp"
#include "core/utf8.hpp"

namespace ai {

core::reader::Result<GenerateLetterRequest> GenerateLetterRequest::read(const core::Json& value) {
  namespace reader = core::reader;
  GenerateLetterRequest request;
  // Three known fields; prompt is required, while case_type and template_id may be absent.
  reader::RecordReader r(value, "GenerateLetterRequest", 3);
  r.required("prompt", request.prompt, reader::text);
  r.optional("case_type", request.case_type, reader::text);
  r.optional("template_id", request.template_id, reader::text);
  if (auto done = r.finish(); !done) return std::unexpected(done.error());
  return request;
}

core::Json GenerateLetterResponse::to_json() const {
  return core::Json{{"content", content},
                    {"tokens_used", tokens_used},
                    {"remaining_quota", core::nullable(remaining_quota)},
                    {"generation_id", generation_id}};
}

std::expected<void, std::string> validate_prompt(const std::string& prompt) {
  // White space alone gets the empty message before the length checks, so "   " is not reported as
  // too short; sizes count bytes, not characters.
  if (core::trim_white_space(prompt).empty()) return std::unexpected("Prompt cannot be empty");
  if (prompt.size() < 20) return std::unexpected("Prompt is too short");
  if (prompt.size() > 10000) return std::unexpected("Prompt is too long (max 10000 characters)");
  return {};
}

std::expected<GenerateLetterResponse, std::string> generate_letter(const db::AppDatabase& db,
                                                                   const std::string& tenant_id,
                                                                   const std::string& user_id,
                                                                   const GenerateLetterRequest& request) {
  // Config and quota are checked before any row is written, so a refused request leaves no
  // history.
  auto config = AiConfig::from_env();
  if (!config) return std::unexpected(config.error().text());
  auto quota = get_quota(db, tenant_id);
  if (!quota) return std::unexpected(quota.error().text());
  if (!quota->can_generate)
    return std::unexpected(fmt::format("Generation quota exceeded. You have used {} of {} generations.",
                                       quota->generations_used, quota->generations_limit.value_or(0)));

  std::string prompt = request.prompt;
  // A blank prompt takes the built-in DUI prompt and skips validate_prompt; any other prompt must
  // pass it.
  if (core::trim_white_space(prompt).empty()) {
    prompt = std::string(kDefaultLetterPrompt);
  } else if (auto valid = validate_prompt(prompt); !valid) {
    return std::unexpected(valid.error());
  }

  // The template id, or "custom" when there is none, is stored as letter_type.
  auto id = record_generation(db, tenant_id, user_id, prompt, request.template_id.value_or("custom"));
  if (!id) return std::unexpected(id.error().text());

  // At most 2000 tokens at temperature 0.7; the row stays pending until this returns.
  auto letter = call_inference(*config, std::string(kLetterSystemPrompt), prompt, 2000, 0.7f);
  // If marking the row fails, that is ignored, and the caller still gets the model's error.
  if (!letter) {
    (void)mark_generation_failed(db, *id, letter.error().text());
    return std::unexpected(letter.error().text());
  }
  if (auto stored = update_generation_result(db, *id, letter->content, letter->tokens_used); !stored) {
    // The row must not stay pending; the failure's text can be stored where the letter could not.
    (void)mark_generation_failed(db, *id, stored.error().text());
    return std::unexpected(stored.error().text());
  }

  // Charged only after the letter is stored, so a failed model call or a failed store costs
  // nothing.
  auto remaining = consume_quota(db, tenant_id);
  if (!remaining) {
    // Not counted, so not kept as a letter either.
    (void)mark_generation_failed(db, *id, remaining.error().text());
    return std::unexpected(remaining.error().text());
  }
  return GenerateLetterResponse{letter->content, letter->tokens_used, *remaining, *id};
}

}  // namespace ai
