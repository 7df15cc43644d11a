/*
 * Stores export rules in the export_rules table, with every statement scoped by tenant_id. Reads
 * select the columns of kColumns, and read_rule maps them by position, parses the condition,
 * action and fallback JSON, and gives defaults for null flags. Writes first check and serialize
 * those three parts with checked_texts. Update and toggle treat zero affected rows as not found
 * and then read the row back, while create builds its answer from the input. Reordering assigns
 * positions 0, 1, 2 in one transaction and reports an unknown id as a value, not an error.
 */
#include "export/rule_store.hpp"

#include <variant>

#include "core/utc_time.hpp"
#include "core/uuid.hpp"
#include "db/transaction.hpp"

namespace exports {
namespace {

using db::AppDbError;
using models::ExportRule;
using models::ExportRuleInput;

// Wider decimals would let one cell grow without bound.
constexpr std::uint32_t kMaxRoundDecimals = 20;

// read_rule reads columns by index in this order (conditions_json is 6, fallback_json is 8), so
// any change here must be made there too.
constexpr std::string_view kColumns =
    "id, tenant_id, name, description, target_column, override_existing, conditions_json, action_json, "
    "fallback_json, enabled, sort_order, created_at, updated_at";

std::string select_sql(std::string_view where) {
  return "SELECT " + std::string(kColumns) + " FROM export_rules WHERE " + std::string(where);
}

constexpr std::string_view kNextPosition =
    "SELECT COALESCE(MAX(sort_order), -1) + 1 FROM export_rules WHERE tenant_id = $1";
constexpr std::string_view kInsert =
    "INSERT INTO export_rules (id, tenant_id, name, description, target_column, override_existing, conditions_json, "
    "action_json, fallback_json, enabled, sort_order, created_at, updated_at) "
    "VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9, $10, $11, $12, $13)";
constexpr std::string_view kUpdate =
    "UPDATE export_rules SET name = $1, description = $2, target_column = $3, override_existing = $4, "
    "conditions_json = $5, action_json = $6, fallback_json = $7, enabled = $8, "
    "sort_order = COALESCE($9, sort_order), updated_at = $10 WHERE tenant_id = $11 AND id = $12";
constexpr std::string_view kToggle =
    "UPDATE export_rules SET enabled = $1, updated_at = $2 WHERE tenant_id = $3 AND id = $4";
constexpr std::string_view kMove =
    "UPDATE export_rules SET sort_order = $1, updated_at = $2 WHERE tenant_id = $3 AND id = $4";
constexpr std::string_view kDelete = "DELETE FROM export_rules WHERE tenant_id = $1 AND id = $2";

template <class T>
StoreResult<T> parsed(const std::string& text, core::reader::Result<T> (*read)(std::string_view),
                      std::string_view what) {
  auto value = read(text);
  // A parse failure becomes invalid data that names the part, for example "Invalid action JSON: "
  // followed by the reader's message.
  if (!value) return std::unexpected(AppDbError::invalid_data("Invalid " + std::string(what) + " JSON: " + value.error()));
  return std::move(*value);
}

StoreResult<ExportRule> read_rule(db::Row& r) {
  auto conditions = parsed(r.text(6), models::read_condition_group_text, "conditions");
  if (!conditions) return std::unexpected(conditions.error());
  auto action = parsed(r.text(7), models::read_action_text, "action");
  if (!action) return std::unexpected(action.error());
  auto fallback = parsed(r.text(8), models::read_fallback_text, "fallback");
  if (!fallback) return std::unexpected(fallback.error());
  // A null override_existing reads as false, a null enabled as true and a null sort_order as 0.
  ExportRule rule{.id = r.text(0),
                  .tenant_id = r.text(1),
                  .name = r.text(2),
                  .description = r.opt_text(3),
                  .target_column = r.text(4),
                  .override_existing = r.opt_bool(5).value_or(false),
                  .conditions = std::move(*conditions),
                  .action = std::move(*action),
                  .fallback = std::move(*fallback),
                  .enabled = r.opt_bool(9).value_or(true),
                  .sort_order = r.opt_i32(10).value_or(0),
                  .created_at = r.text(11),
                  .updated_at = r.text(12)};
  // Column reads are checked once, after all of them, so any failed read fails the whole rule.
  if (r.error()) return std::unexpected(AppDbError::database(*r.error()));
  return rule;
}

StoreResult<std::vector<ExportRule>> read_rules(StoreResult<db::PgResult> result) {
  if (!result) return std::unexpected(result.error());
  std::vector<ExportRule> rules;
  for (int i = 0; i < result->rows(); ++i) {
    db::Row row(*result, i);
    auto rule = read_rule(row);
    // One unreadable row fails the whole list; no partial result is returned.
    if (!rule) return std::unexpected(rule.error());
    rules.push_back(std::move(*rule));
  }
  return rules;
}

struct RuleTexts {
  std::string conditions, action, fallback;
};

StoreResult<RuleTexts> checked_texts(const ExportRuleInput& input) {
  // Only calculation actions carry round_decimals. A value of 21 is refused before any query runs;
  // 20 passes.
  if (const auto* c = std::get_if<models::CalculationAction>(&input.action);
      c && c->round_decimals && *c->round_decimals > kMaxRoundDecimals)
    return std::unexpected(AppDbError::invalid_data("round_decimals must be at most 20"));
  return RuleTexts{core::to_text(models::to_json(input.conditions)), core::to_text(models::to_json(input.action)),
                   core::to_text(models::to_json(input.fallback))};
}

StoreResult<ExportRule> read_back(const db::AppDatabase& db, std::string_view tenant_id, std::string_view rule_id) {
  auto rule = get_export_rule_by_id(db, tenant_id, rule_id);
  if (!rule) return std::unexpected(rule.error());
  if (!*rule) return std::unexpected(AppDbError::not_found());
  return std::move(**rule);
}

StoreResult<std::int32_t> position_for(const db::AppDatabase& db, std::string_view tenant_id,
                                       const ExportRuleInput& input) {
  // A given order other than 0 is used as it is; 0 and no value both mean append. With stored
  // orders 0, 1 and 4 the next is 5, and a tenant with no rules starts at 0 through COALESCE(-1) +
  // 1.
  if (input.sort_order.value_or(0) != 0) return *input.sort_order;
  auto next = db.query(kNextPosition, {tenant_id});
  if (!next) return std::unexpected(next.error());
  db::Row row(*next, 0);
  const std::int32_t position = row.i32(0);
  // If the value cannot be read, the rule goes to position 0 instead of failing.
  return row.error() ? 0 : position;
}

}  // namespace

StoreResult<std::vector<ExportRule>> get_export_rules(const db::AppDatabase& db, std::string_view tenant_id) {
  // Ties in sort_order are broken by creation time.
  return read_rules(db.query(select_sql("tenant_id = $1 ORDER BY sort_order ASC, created_at ASC"), {tenant_id}));
}

StoreResult<std::vector<ExportRule>> get_active_export_rules(const db::AppDatabase& db, std::string_view tenant_id) {
  auto rules = get_export_rules(db, tenant_id);
  if (!rules) return rules;
  // Filtering happens in memory after the ordered query, so the remaining rules keep their order.
  std::erase_if(*rules, [](const ExportRule& r) { return !r.enabled; });
  return rules;
}

StoreResult<std::optional<ExportRule>> get_export_rule_by_id(const db::AppDatabase& db, std::string_view tenant_id,
                                                            std::string_view rule_id) {
  auto rules = read_rules(db.query(select_sql("tenant_id = $1 AND id = $2"), {tenant_id, rule_id}));
  if (!rules) return std::unexpected(rules.error());
  // A missing row is an empty optional, not an error; read_back turns it into not found.
  if (rules->empty()) return std::nullopt;
  return std::move(rules->front());
}

StoreResult<ExportRule> create_export_rule(const db::AppDatabase& db, std::string_view tenant_id,
                                           const ExportRuleInput& input) {
  // The id is made before validation, but nothing is written until the texts and the position
  // succeed.
  auto id = core::new_uuid_v4();
  if (!id) return std::unexpected(AppDbError::database(id.error()));
  const std::string now = core::now_rfc3339();
  auto texts = checked_texts(input);
  if (!texts) return std::unexpected(texts.error());
  auto position = position_for(db, tenant_id, input);
  if (!position) return std::unexpected(position.error());
  auto done = db.query(kInsert, {*id, tenant_id, input.name, input.description, input.target_column,
                                 input.override_existing, texts->conditions, texts->action, texts->fallback,
                                 input.enabled, *position, now, now});
  if (!done) return std::unexpected(done.error());
  // The answer is built from the input, not read back, with created_at and updated_at set to the
  // same time.
  return ExportRule{.id = std::move(*id),
                    .tenant_id = std::string(tenant_id),
                    .name = input.name,
                    .description = input.description,
                    .target_column = input.target_column,
                    .override_existing = input.override_existing,
                    .conditions = input.conditions,
                    .action = input.action,
                    .fallback = input.fallback,
                    .enabled = input.enabled,
                    .sort_order = *position,
                    .created_at = now,
                    .updated_at = now};
}

StoreResult<ExportRule> update_export_rule(const db::AppDatabase& db, std::string_view tenant_id,
                                           std::string_view rule_id, const ExportRuleInput& input) {
  const std::string now = core::now_rfc3339();
  auto texts = checked_texts(input);
  if (!texts) return std::unexpected(texts.error());
  // sort_order binds the input's optional value. When it reaches the statement as NULL, COALESCE
  // keeps the stored order.
  auto done = db.query(kUpdate, {input.name, input.description, input.target_column, input.override_existing,
                                 texts->conditions, texts->action, texts->fallback, input.enabled, input.sort_order,
                                 now, tenant_id, rule_id});
  if (!done) return std::unexpected(done.error());
  // Zero affected rows means this tenant has no rule with that id, including an id that belongs to
  // another tenant.
  if (done->affected() == 0) return std::unexpected(AppDbError::not_found());
  // Reading back returns the stored row, including created_at, which the update leaves alone.
  return read_back(db, tenant_id, rule_id);
}

StoreResult<ExportRule> toggle_export_rule(const db::AppDatabase& db, std::string_view tenant_id,
                                           std::string_view rule_id, bool enabled) {
  auto done = db.query(kToggle, {enabled, core::now_rfc3339(), tenant_id, rule_id});
  if (!done) return std::unexpected(done.error());
  if (done->affected() == 0) return std::unexpected(AppDbError::not_found());
  return read_back(db, tenant_id, rule_id);
}

StoreResult<bool> delete_export_rule(const db::AppDatabase& db, std::string_view tenant_id, std::string_view rule_id) {
  auto done = db.query(kDelete, {tenant_id, rule_id});
  if (!done) return std::unexpected(done.error());
  // Deleting a missing id succeeds and returns false.
  return done->affected() > 0;
}

StoreResult<std::optional<std::string>> reorder_export_rules(const db::AppDatabase& db, std::string_view tenant_id,
                                                             const std::vector<std::string>& rule_ids) {
  const std::string now = core::now_rfc3339();
  // One transaction, so that an id the tenant lacks leaves every position as it was.
  using Missing = StoreResult<std::optional<std::string>>;
  auto moved = db::in_transaction(db, [&](db::PgConnection& c) -> Missing {
    for (std::size_t i = 0; i < rule_ids.size(); ++i) {
      // Positions follow the list: [b, a] puts b at 0 and a at 1. A repeated id ends at its last
      // position, and rules left out of the list keep their old sort_order.
      auto done = db::exec_on(c, kMove, {static_cast<std::int32_t>(i), now, tenant_id, rule_ids[i]});
      if (!done) return std::unexpected(done.error());
      if (done->affected() == 0) return std::unexpected(AppDbError::not_found(rule_ids[i]));
    }
    return std::nullopt;
  });
  // Only not found becomes a value, with the missing id taken from detail(); every other failure
  // stays an error.
  if (!moved && moved.error().kind() == AppDbError::Kind::NotFound) return moved.error().detail();
  return moved;
}

}  // namespace exports
