// The generation history of a tenant (table ai_generation_history): a pending row per
// generation, then its outcome; read back newest first. Safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ai/errors.hpp"
#include "core/json.hpp"
#include "db/app_database.hpp"

namespace ai {

struct GenerationHistoryItem {
  std::int64_t id = 0;
  std::string prompt;
  std::optional<std::string> result;
  std::optional<std::int32_t> tokens_used;
  std::optional<std::string> letter_type;
  std::string status;
  std::optional<std::string> error_message;
  std::string created_at;

  core::Json to_json() const;
};

// Inserts the pending row and gives its id.
std::expected<std::int32_t, AiError> record_generation(const db::AppDatabase& db, std::string_view tenant_id,
                                                       std::string_view user_id, std::string_view prompt,
                                                       std::string_view letter_type);
std::expected<void, AiError> update_generation_result(const db::AppDatabase& db, std::int32_t id,
                                                      std::string_view result, std::uint32_t tokens_used);
std::expected<void, AiError> mark_generation_failed(const db::AppDatabase& db, std::int32_t id,
                                                    std::string_view error_message);

// The tenant's newest `limit` generations, newest first.
std::expected<std::vector<GenerationHistoryItem>, AiError> get_history(const db::AppDatabase& db,
                                                                       std::string_view tenant_id, std::int32_t limit);
// The tenant's generation of that id; none for an id of another tenant or beyond 32 bits.
std::expected<std::optional<GenerationHistoryItem>, AiError> get_generation(const db::AppDatabase& db,
                                                                            std::string_view tenant_id,
                                                                            std::int64_t id);

}  // namespace ai
