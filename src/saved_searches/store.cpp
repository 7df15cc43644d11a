/*
 * Runs three fixed SQL statements against the saved_searches table, each limited to one tenant.
 * Listing maps each row through read_saved_search, whose column indexes follow the SELECT list of
 * kList. Creating generates the id and timestamps here, then returns a record built from its own
 * inputs instead of reading the row back. Deleting reports whether any row was removed.
 */
#include "saved_searches/store.hpp"

#include "core/utc_time.hpp"
#include "core/uuid.hpp"

namespace saved_searches {
namespace {

using db::AppDbError;
using db::Row;

constexpr std::string_view kList =
    "SELECT id, tenant_id, user_id, name, description, filters_json, created_at, updated_at\n"
    "FROM saved_searches WHERE tenant_id = $1 ORDER BY name";
constexpr std::string_view kInsert =
    "INSERT INTO saved_searches (id, tenant_id, user_id, name, description, filters_json, created_at, updated_at)\n"
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8)";
constexpr std::string_view kDelete = "DELETE FROM saved_searches WHERE id = $1 AND tenant_id = $2";

// Indexes 0 to 7 must match the column order in kList, so adding a column means changing both.
models::SavedSearch read_saved_search(Row& r) {
  return {.id = r.text(0),
          .tenant_id = r.text(1),
          .user_id = r.text(2),
          .name = r.text(3),
          .description = r.opt_text(4),
          .filters_json = r.text(5),
          .created_at = r.text(6),
          .updated_at = r.text(7)};
}

}  // namespace

std::expected<std::vector<models::SavedSearch>, AppDbError> get_saved_searches(const db::AppDatabase& db,
                                                                              std::string_view tenant_id) {
  return db::AppDatabase::all_rows(db.query(kList, {tenant_id}), read_saved_search);
}

std::expected<models::SavedSearch, AppDbError> create_saved_search(const db::AppDatabase& db,
                                                                  std::string_view tenant_id, std::string_view user_id,
                                                                  std::string_view name,
                                                                  const std::optional<std::string>& description,
                                                                  std::string_view filters_json) {
  auto id = core::new_uuid_v4();
  // A failure to make the id is reported as a database error, so callers handle one error type.
  if (!id) return std::unexpected(AppDbError::database(id.error()));
  // One timestamp fills both created_at and updated_at, so a new search has them equal.
  const std::string now = core::now_rfc3339();
  auto done = db.query(kInsert, {*id, tenant_id, user_id, name, description, filters_json, now, now});
  if (!done) return std::unexpected(done.error());
  return models::SavedSearch{.id = std::move(*id),
                             .tenant_id = std::string(tenant_id),
                             .user_id = std::string(user_id),
                             .name = std::string(name),
                             .description = description,
                             .filters_json = std::string(filters_json),
                             .created_at = now,
                             .updated_at = now};
}

std::expected<bool, AppDbError> delete_saved_search(const db::AppDatabase& db, std::string_view id,
                                                   std::string_view tenant_id) {
  auto done = db.query(kDelete, {id, tenant_id});
  if (!done) return std::unexpected(done.error());
  // The tenant condition in kDelete means an id owned by another tenant deletes nothing and gives
  // false.
  return done->affected() > 0;
}

}  // namespace saved_searches
