// One page of leads: the count, then the page's ids, then the full rows of those ids only,
// so that a deep page costs no more full rows than the first.
#include "leads/lead_page.hpp"

#include <fmt/format.h>

#include <unordered_map>

#include "db/placeholders.hpp"
#include "leads/lead_select.hpp"
#include "leads/lead_sort.hpp"
#include "leads/leads_database.hpp"
#include "leads/sql_values.hpp"
#include "leads/where_clause.hpp"

namespace leads {

LeadPageStatements lead_page_statements(const models::LeadFilter& filter, std::int32_t limit, std::int32_t offset,
                                        const std::optional<std::string>& sort_by,
                                        const std::optional<std::string>& sort_order) {
  const WhereClause where = build_where_clause(filter);
  const std::string from = "FROM leads l\n" + where.person_joins() + where.text;
  const std::string_view direction = sort_direction(sort_order);
  const std::size_t n = where.params.size();
  LeadPageStatements statements{
      {db::convert_placeholders("SELECT COUNT(*) " + from), where.bind()},
      {db::convert_placeholders(fmt::format("SELECT l.id {} ORDER BY {} {}, l.id {} LIMIT ${} OFFSET ${}", from,
                                            sort_expression(sort_by), direction, direction, n + 1, n + 2)),
       where.bind()},
  };
  statements.ids.params.emplace_back(limit);
  statements.ids.params.emplace_back(offset);
  return statements;
}

Statement leads_by_ids_statement(const std::vector<std::int64_t>& ids) {
  return {std::string(kLeadSelect) + " WHERE l.id = ANY(CAST($1 AS BIGINT[]))",
          {db::Param::untyped(id_array_text(ids))}};
}

std::expected<models::LeadListResult, LeadsError> LeadsDatabase::get_leads(
    const models::LeadFilter& filter, std::optional<std::int32_t> limit, std::optional<std::int32_t> offset,
    const std::optional<std::string>& sort_by, const std::optional<std::string>& sort_order) const {
  models::LeadListResult page;
  page.limit = limit.value_or(kDefaultPageSize);
  page.offset = offset.value_or(0);
  const LeadPageStatements statements = lead_page_statements(filter, page.limit, page.offset, sort_by, sort_order);

  auto counted = pool_->query(statements.count.sql, statements.count.params);
  if (!counted) return std::unexpected(query_failure(counted.error()));
  db::Row count_row(*counted, 0);
  page.total = count_row.i64(0);
  if (count_row.error()) return std::unexpected(query_failure(*count_row.error()));

  auto id_rows = pool_->query(statements.ids.sql, statements.ids.params);
  if (!id_rows) return std::unexpected(query_failure(id_rows.error()));
  std::vector<std::int64_t> ids;
  std::unordered_map<std::int64_t, std::size_t> position;
  for (int i = 0; i < id_rows->rows(); ++i) {
    db::Row row(*id_rows, i);
    std::int32_t id = row.i32(0);
    if (row.error()) return std::unexpected(query_failure(*row.error()));
    position.emplace(id, ids.size());
    ids.push_back(id);
  }
  if (ids.empty()) return page;

  auto found = get_leads_by_ids(ids);
  if (!found) return std::unexpected(found.error());
  // Back into the page's order; a lead gone between the two reads is left out.
  std::vector<std::optional<models::Lead>> ordered(ids.size());
  for (auto& lead : *found) ordered[position.at(lead.id)] = std::move(lead);
  for (auto& lead : ordered)
    if (lead) page.leads.push_back(std::move(*lead));
  return page;
}

}  // namespace leads
