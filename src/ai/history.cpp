/*
 * Stores and reads generation history rows. record_generation inserts a pending row and returns
 * its id, then update_generation_result or mark_generation_failed sets its outcome. get_history
 * and get_generation read rows back through read_item and filter by tenant in both queries.
 * Database failures become AiError values.
 */
#include "ai/history.hpp"

#include <limits>

#include "ai/statements.hpp"
#include "core/text_excerpt.hpp"

namespace ai {
namespace {

// Status starts as pending and created_at is set by the database; RETURNING hands the new id back
// in the same statement.
constexpr std::string_view kInsert =
    "INSERT INTO ai_generation_history (tenant_id, user_id, prompt, letter_type, status, created_at) "
    "VALUES ($1, $2, $3, $4, 'pending', CURRENT_TIMESTAMP) RETURNING id";
constexpr std::string_view kCompleted =
    "UPDATE ai_generation_history SET result = $1, tokens_used = $2, status = 'completed' WHERE id = $3";
constexpr std::string_view kFailed =
    "UPDATE ai_generation_history SET status = 'failed', error_message = $1 WHERE id = $2";
// Ends with a space so a WHERE clause can be appended directly; read_item indexes the columns in
// this order.
constexpr std::string_view kColumns =
    "SELECT id, prompt, result, tokens_used, letter_type, status, error_message, created_at FROM ai_generation_history ";

GenerationHistoryItem read_item(db::Row& r) {
  return {.id = r.i32(0),
          .prompt = r.opt_text(1).value_or(""),
          .result = r.opt_text(2),
          .tokens_used = r.opt_i32(3),
          .letter_type = r.opt_text(4),
          .status = r.opt_text(5).value_or("unknown"),
          .error_message = r.opt_text(6),
          .created_at = r.opt_text(7).value_or("")};
}

}  // namespace

core::Json GenerationHistoryItem::to_json() const {
  // Absent optionals become JSON null rather than omitted keys.
  return core::Json{{"id", id},
                    {"prompt", prompt},
                    {"result", core::nullable(result)},
                    {"tokens_used", core::nullable(tokens_used)},
                    {"letter_type", core::nullable(letter_type)},
                    {"status", status},
                    {"error_message", core::nullable(error_message)},
                    {"created_at", created_at}};
}

std::expected<std::int32_t, AiError> record_generation(const db::AppDatabase& db, std::string_view tenant_id,
                                                       std::string_view user_id, std::string_view prompt,
                                                       std::string_view letter_type) {
  auto id = db.query_one(kInsert, {tenant_id, user_id, prompt, letter_type}, [](db::Row& r) { return r.i32(0); });
  if (!id) return std::unexpected(database_error(id.error()));
  // An insert that returns no row is reported as a database error rather than as an id of zero.
  if (!*id) return std::unexpected(AiError::database("no id was returned"));
  return **id;
}

std::expected<void, AiError> update_generation_result(const db::AppDatabase& db, std::int32_t id,
                                                      std::string_view result, std::uint32_t tokens_used) {
  // Widened to 64 bits so every 32-bit unsigned count binds without turning negative.
  return run_statement(db, kCompleted, {result, static_cast<std::int64_t>(tokens_used), id});
}

std::expected<void, AiError> mark_generation_failed(const db::AppDatabase& db, std::int32_t id,
                                                    std::string_view error_message) {
  // Long messages, which may quote a reply body, are cut to core::kStoredErrorBytes before
  // storing.
  return run_statement(db, kFailed, {core::excerpt(error_message, core::kStoredErrorBytes), id});
}

std::expected<std::vector<GenerationHistoryItem>, AiError> get_history(const db::AppDatabase& db,
                                                                       std::string_view tenant_id,
                                                                       std::int32_t limit) {
  auto rows = db::AppDatabase::all_rows(
      db.query(std::string(kColumns) + "WHERE tenant_id = $1 ORDER BY created_at DESC LIMIT $2", {tenant_id, limit}),
      read_item);
  if (!rows) return std::unexpected(database_error(rows.error()));
  return std::move(*rows);
}

std::expected<std::optional<GenerationHistoryItem>, AiError> get_generation(const db::AppDatabase& db,
                                                                            std::string_view tenant_id,
                                                                            std::int64_t id) {
  // Ids are read as 32-bit, so an id outside that range cannot match. For example, 2147483648
  // returns none without a query, and the cast below cannot wrap.
  if (id < std::numeric_limits<std::int32_t>::min() || id > std::numeric_limits<std::int32_t>::max())
    return std::nullopt;
  // The tenant condition makes another tenant's id read as none.
  auto row = db.query_one(std::string(kColumns) + "WHERE id = $1 AND tenant_id = $2",
                          {static_cast<std::int32_t>(id), tenant_id}, read_item);
  if (!row) return std::unexpected(database_error(row.error()));
  return std::move(*row);
}

}  // namespace ai
