// Which of the tenant's export rules an export applies, read afresh for every export.
// Safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "db/app_database.hpp"
#include "models/export_rule.hpp"

namespace exports {

// The enabled rules whose id is one of `rule_ids`, in the order of `rules`.
std::vector<models::ExportRule> select_export_rules(const std::vector<models::ExportRule>& rules,
                                                    const std::vector<std::string>& rule_ids);

// No ids: every enabled rule of the tenant; ids: select_export_rules of the tenant's rules.
// A failing rule store gives no rules (an export never stops for its rules).
std::vector<models::ExportRule> get_effective_rules(const db::AppDatabase& db, std::string_view tenant_id,
                                                    const std::optional<std::vector<std::string>>& rule_ids);

}  // namespace exports
