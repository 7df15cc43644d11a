/*
 * Chooses the export rules for an export: with no ids, the tenant's active rules; with ids, the
 * enabled rules among them. A failed read gives no rules rather than an error.
 */
#include "export/effective_rules.hpp"

#include <algorithm>

#include "export/rule_store.hpp"

namespace exports {

std::vector<models::ExportRule> select_export_rules(const std::vector<models::ExportRule>& rules,
                                                    const std::vector<std::string>& rule_ids) {
  std::vector<models::ExportRule> chosen;
  for (const auto& rule : rules)
    if (rule.enabled && std::ranges::find(rule_ids, rule.id) != rule_ids.end()) chosen.push_back(rule);
  return chosen;
}

std::vector<models::ExportRule> get_effective_rules(const db::AppDatabase& db, std::string_view tenant_id,
                                                    const std::optional<std::vector<std::string>>& rule_ids) {
  if (!rule_ids) return get_active_export_rules(db, tenant_id).value_or(std::vector<models::ExportRule>{});
  auto rules = get_export_rules(db, tenant_id);
  if (!rules) return {};
  return select_export_rules(*rules, *rule_ids);
}

}  // namespace exports
