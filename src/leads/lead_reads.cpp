// The reads of whole leads and of filtered lead ids.
#include <fmt/format.h>

#include "db/placeholders.hpp"
#include "leads/lead_page.hpp"
#include "leads/lead_select.hpp"
#include "leads/leads_database.hpp"
#include "leads/where_clause.hpp"

namespace leads {
namespace {

// The rows `statement` reads of `ids`, each read by `read_row`; none for no ids.
template <typename Item, typename ReadRow>
std::expected<std::vector<Item>, LeadsError> read_rows_of_ids(db::PgPool& pool, const std::vector<std::int64_t>& ids,
                                                              Statement (*statement_of)(const std::vector<std::int64_t>&),
                                                              ReadRow read_row) {
  std::vector<Item> items;
  // With no ids it returns an empty list and sends no query, since the id statements of
  // lead_page.hpp need at least one id.
  if (ids.empty()) return items;
  const Statement statement = statement_of(ids);
  auto result = pool.query(statement.sql, statement.params);
  if (!result) return std::unexpected(query_failure(result.error()));
  items.reserve(result->rows());
  for (int i = 0; i < result->rows(); ++i) {
    db::Row row(*result, i);
    // read_row may read every column before the row's kept error is checked, so an item read from
    // a failed row is discarded, never pushed.
    Item item = read_row(row);
    if (row.error()) return std::unexpected(query_failure(*row.error()));
    items.push_back(std::move(item));
  }
  return items;
}

// The ids of the leads that pass `filter`, in the order `tail` gives (e.g. ORDER BY, LIMIT).
std::expected<std::vector<std::int64_t>, LeadsError> read_filtered_ids(db::PgPool& pool,
                                                                       const models::LeadFilter& filter,
                                                                       std::string_view tail) {
  WhereClause where = build_where_clause(filter);
  // The person joins go between FROM and the clause text, and `tail` is appended last; an empty
  // tail reads every matching id in no set order.
  std::string sql = fmt::format("SELECT l.id FROM leads l\n{}{}{}", where.person_joins(), where.text, tail);
  auto result = pool.query(db::convert_placeholders(sql), where.bind());
  if (!result) return std::unexpected(query_failure(result.error()));
  std::vector<std::int64_t> ids;
  ids.reserve(result->rows());
  for (int i = 0; i < result->rows(); ++i) {
    db::Row row(*result, i);
    // Lead ids are 32-bit in the database and are widened here to the 64-bit ids callers use.
    std::int32_t id = row.i32(0);
    if (row.error()) return std::unexpected(query_failure(*row.error()));
    ids.push_back(id);
  }
  return ids;
}

// The whole leads of `ids`, read from their one statement's result by `parse`.
template <class Parse>
std::expected<std::vector<models::Lead>, LeadsError> read_leads(db::PgPool& pool, const std::vector<std::int64_t>& ids,
                                                                Parse parse) {
  if (ids.empty()) return std::vector<models::Lead>{};
  const Statement statement = leads_by_ids_statement(ids);
  auto result = pool.query(statement.sql, statement.params);
  if (!result) return std::unexpected(query_failure(result.error()));
  // `parse` decides the order of the result, and a mapping failure is reported the same way as a
  // failed query.
  auto leads = parse(*result);
  if (!leads) return std::unexpected(query_failure(leads.error()));
  return std::move(*leads);
}

}  // namespace

std::expected<std::optional<models::Lead>, LeadsError> LeadsDatabase::get_lead_by_id(std::int64_t id) const {
  // kLeadSelect has no WHERE of its own, so the id condition is appended here, with the id bound
  // as $1.
  auto result = pool_->query(std::string(kLeadSelect) + " WHERE l.id = $1", {id});
  if (!result) return std::unexpected(query_failure(result.error()));
  // An id with no lead is an empty optional, not an error.
  if (result->rows() == 0) return std::nullopt;
  auto lead = parse_lead_row(*result, 0);
  if (!lead) return std::unexpected(query_failure(lead.error()));
  return std::move(*lead);
}

std::expected<std::vector<models::Lead>, LeadsError> LeadsDatabase::get_leads_by_ids(
    const std::vector<std::int64_t>& ids) const {
  // Leads come back in the database's order, one per distinct id, as leads_by_ids_statement reads
  // them.
  return read_leads(*pool_, ids, [](const db::PgResult& result) { return parse_lead_rows(result); });
}

std::expected<std::vector<models::Lead>, LeadsError> LeadsDatabase::get_leads_in_order(
    const std::vector<std::int64_t>& ids) const {
  // The lambda holds `ids` by reference, which is safe because read_leads calls it before
  // returning. The result follows the order of `ids`, leaves out ids with no lead, and places a
  // repeated id only at its first position.
  return read_leads(*pool_, ids, [&ids](const db::PgResult& result) { return parse_lead_rows_in_order(result, ids); });
}

std::expected<std::vector<std::pair<std::int64_t, std::string>>, LeadsError> LeadsDatabase::get_docket_numbers(
    const std::vector<std::int64_t>& ids) const {
  return read_rows_of_ids<std::pair<std::int64_t, std::string>>(*pool_, ids, docket_numbers_statement, [](db::Row& row) {
    // A NULL docket number comes back as an empty string.
    return std::pair<std::int64_t, std::string>(row.i32(0), row.opt_text(1).value_or(""));
  });
}

std::expected<std::vector<models::MailingAddress>, LeadsError> LeadsDatabase::get_mailing_addresses(
    const std::vector<std::int64_t>& ids) const {
  // The column indices 0 to 10 follow the column order of mailing_addresses_statement.
  return read_rows_of_ids<models::MailingAddress>(*pool_, ids, mailing_addresses_statement, [](db::Row& row) {
    models::MailingAddress lead;
    lead.id = row.i32(0);
    lead.defendant_city = row.opt_text(1);
    lead.defendant_state = row.opt_text(2);
    lead.defendant_zip = row.opt_text(3);
    lead.defendant_street = row.opt_text(4);
    lead.defendant_validated_street = row.opt_text(5);
    lead.defendant_validated_city = row.opt_text(6);
    lead.defendant_validated_state = row.opt_text(7);
    lead.defendant_validated_zip = row.opt_text(8);
    lead.defendant_validated_zip4 = row.opt_text(9);
    lead.defendant_address_deliverable = row.opt_bool(10);
    return lead;
  });
}

std::expected<std::vector<std::int64_t>, LeadsError> LeadsDatabase::get_lead_ids_filtered(
    const models::LeadFilter& filter) const {
  // Newest filing date first, with the id breaking ties so the order is stable, capped at
  // kMaxFilteredIds ids.
  return read_filtered_ids(*pool_, filter,
                           fmt::format(" ORDER BY l.filing_date DESC, l.id DESC LIMIT {}", kMaxFilteredIds));
}

std::expected<std::vector<std::int64_t>, LeadsError> LeadsDatabase::get_all_lead_ids_filtered(
    const models::LeadFilter& filter) const {
  // No order and no cap: every matching id is returned.
  return read_filtered_ids(*pool_, filter, "");
}

}  // namespace leads
