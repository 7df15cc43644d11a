// The export rules of a tenant in the application database (table export_rules), in rule
// order: position ascending, then creation time. Every statement runs by itself on the
// pool and is confined to the given tenant. No lock of its own; safe from any thread.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/app_database.hpp"
#include "models/export_rule.hpp"

namespace exports {

template <class T>
using StoreResult = std::expected<T, db::AppDbError>;

// Every rule of the tenant; one stored text that does not read fails the whole list
// ("Invalid conditions JSON: ...", "Invalid action JSON: ...", "Invalid fallback JSON: ...").
StoreResult<std::vector<models::ExportRule>> get_export_rules(const db::AppDatabase& db, std::string_view tenant_id);
// The enabled ones of that list, in the same order.
StoreResult<std::vector<models::ExportRule>> get_active_export_rules(const db::AppDatabase& db,
                                                                    std::string_view tenant_id);
StoreResult<std::optional<models::ExportRule>> get_export_rule_by_id(const db::AppDatabase& db,
                                                                    std::string_view tenant_id,
                                                                    std::string_view rule_id);

// A new rule; a position of 0 or none goes one past the tenant's highest.
StoreResult<models::ExportRule> create_export_rule(const db::AppDatabase& db, std::string_view tenant_id,
                                                   const models::ExportRuleInput& input);
// Replaces the rule's fields with the input's; a missing position keeps the stored one.
// NotFound when the tenant has no such rule.
StoreResult<models::ExportRule> update_export_rule(const db::AppDatabase& db, std::string_view tenant_id,
                                                   std::string_view rule_id, const models::ExportRuleInput& input);
StoreResult<models::ExportRule> toggle_export_rule(const db::AppDatabase& db, std::string_view tenant_id,
                                                   std::string_view rule_id, bool enabled);
// True when a row was removed.
StoreResult<bool> delete_export_rule(const db::AppDatabase& db, std::string_view tenant_id, std::string_view rule_id);
// Gives each listed rule its index as position, all or none: the first listed id the tenant
// does not have is given back and nothing changes.
StoreResult<std::optional<std::string>> reorder_export_rules(const db::AppDatabase& db, std::string_view tenant_id,
                                                             const std::vector<std::string>& rule_ids);

}  // namespace exports
