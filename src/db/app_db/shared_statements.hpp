// Statements that both the schema script and the migration script run, kept once so the two
// cannot drift apart. Constants; safe anywhere.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace db::scripts {

extern const std::string_view kGlobalTenant;   // the system tenant "global"
extern const std::string_view kExportRules;    // table export_rules and its index
extern const std::string_view kQueryCache;     // table query_cache and its indexes
extern const std::string_view kGenderTables;   // tables countries, gender_mappings and the index
// "INSERT INTO subscription_plans (id, <the 21 standard columns>)" and a line break.
extern const std::string_view kInsertPlan;
// The values of the plan "dev" in that column order, in parentheses.
extern const std::string_view kDevPlanValues;

// The parts one after another.
std::string join(std::initializer_list<std::string_view> parts);

}  // namespace db::scripts
