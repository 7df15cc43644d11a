// The saved-search table of the application database: a tenant's named lead filters, listed,
// stored and deleted, one statement each on the database's pool, confined to the given
// tenant. No lock of its own; safe from any thread.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/app_database.hpp"
#include "models/saved_search.hpp"

namespace saved_searches {

// The tenant's saved searches ordered by name (the database's collation, no tie-break).
std::expected<std::vector<models::SavedSearch>, db::AppDbError> get_saved_searches(const db::AppDatabase& db,
                                                                                  std::string_view tenant_id);

// Stores a new saved search (new id; created and updated now) and gives it as written.
std::expected<models::SavedSearch, db::AppDbError> create_saved_search(const db::AppDatabase& db,
                                                                      std::string_view tenant_id,
                                                                      std::string_view user_id, std::string_view name,
                                                                      const std::optional<std::string>& description,
                                                                      std::string_view filters_json);

// Deletes the tenant's saved search `id`; false when the tenant has none of that id.
std::expected<bool, db::AppDbError> delete_saved_search(const db::AppDatabase& db, std::string_view id,
                                                       std::string_view tenant_id);

}  // namespace saved_searches
