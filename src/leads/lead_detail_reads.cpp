// The lists beside a lead's own row: its charges with their statutes, its calendar events
// and its docket entries, one statement each.
#include "leads/leads_database.hpp"
#include "leads/sql_values.hpp"

namespace leads {
namespace {

// Every row of `sql` for the lead, mapped in row order; the first row that does not map
// fails the whole list.
template <class Record, class Map>
std::expected<std::vector<Record>, LeadsError> read_list(db::PgPool& pool, std::string_view sql, std::int64_t lead_id,
                                                         Map map) {
  // The lead id is the statement's one parameter, $1.
  auto result = pool.query(sql, {lead_id});
  if (!result) return std::unexpected(query_failure(result.error()));
  std::vector<Record> records;
  records.reserve(result->rows());
  for (int i = 0; i < result->rows(); ++i) {
    db::Row row(*result, i);
    // The row is mapped before its error is checked, so a column that fails to read ends the whole
    // list with that error and no partial record is pushed.
    Record record = map(row);
    if (row.error()) return std::unexpected(query_failure(*row.error()));
    records.push_back(std::move(record));
  }
  return records;
}

// The charge columns with their statutes, for one lead or many.
#define ZZ_CHARGE_SELECT                                                                    \
  "SELECT lc.id, lc.lead_id, lc.sequence_number, s.full_code, lc.grade, s.description,\n"   \
  "  lc.offense_date, lc.disposition, lc.disposition_date, lc.is_lead_charge,\n"            \
  "  s.severity_rank, s.is_felony\n"                                                        \
  "FROM lead_charges lc\n"                                                                  \
  "LEFT JOIN statutes s ON lc.statute_id = s.id\n"

// Charges with the same sequence number come in no set order here, unlike in kChargesOfLeadsSql.
constexpr std::string_view kChargesSql = ZZ_CHARGE_SELECT "WHERE lc.lead_id = $1\nORDER BY lc.sequence_number";

// By lead; the charge id orders the charges of one sequence number.
constexpr std::string_view kChargesOfLeadsSql = ZZ_CHARGE_SELECT
    "WHERE lc.lead_id = ANY(CAST($1 AS BIGINT[]))\nORDER BY lc.lead_id, lc.sequence_number, lc.id";

#undef ZZ_CHARGE_SELECT

// Latest date first; in PostgreSQL a NULL event date sorts first under DESC.
constexpr std::string_view kEventsSql =
    "SELECT id, lead_id, event_type, event_date, event_time, location, judge_name, status\n"
    "FROM calendar_events\n"
    "WHERE lead_id = $1\n"
    "ORDER BY event_date DESC";

// Newest filing first; a NULL filed date sorts first under DESC.
constexpr std::string_view kDocketSql =
    "SELECT id, lead_id, filed_date, entry_text, filer, applies_to\n"
    "FROM docket_entries\n"
    "WHERE lead_id = $1\n"
    "ORDER BY filed_date DESC";

// Reads columns by position in the order of the shared charge SELECT, so one reader serves both
// the single-lead and the many-lead statements.
models::Charge read_charge(db::Row& r) {
  models::Charge c;
  c.id = r.i32(0);
  c.lead_id = r.i32(1);
  c.sequence_number = r.opt_i32(2);
  c.statute = r.opt_text(3);
  c.grade = r.opt_text(4);
  c.description = r.opt_text(5).value_or("Unknown Charge");  // also a charge without a statute
  c.offense_date = r.opt_text(6);
  c.disposition = r.opt_text(7);
  c.disposition_date = r.opt_text(8);
  // A NULL flag reads as false, while a NULL severity rank stays empty.
  c.is_lead_charge = r.opt_bool(9).value_or(false);
  c.severity_rank = r.opt_i32(10);
  c.is_felony = r.opt_bool(11).value_or(false);
  return c;
}

}  // namespace

std::expected<std::vector<models::Charge>, LeadsError> LeadsDatabase::get_lead_charges(std::int64_t lead_id) const {
  return read_list<models::Charge>(*pool_, kChargesSql, lead_id, read_charge);
}

std::expected<std::unordered_map<std::int64_t, std::vector<models::Charge>>, LeadsError>
LeadsDatabase::get_charges_by_lead(const std::vector<std::int64_t>& ids) const {
  std::unordered_map<std::int64_t, std::vector<models::Charge>> by_lead;
  // With no ids, an empty map comes back without a query.
  if (ids.empty()) return by_lead;
  // The ids go as one untyped array-text parameter, and the statement's CAST gives it its BIGINT[]
  // type; an id listed twice still matches its charges once.
  auto result = pool_->query(kChargesOfLeadsSql, {db::Param::untyped(id_array_text(ids))});
  if (!result) return std::unexpected(query_failure(result.error()));
  for (int i = 0; i < result->rows(); ++i) {
    db::Row row(*result, i);
    models::Charge charge = read_charge(row);
    if (row.error()) return std::unexpected(query_failure(*row.error()));
    // Rows come ordered by lead, sequence number, then id, so each lead's vector keeps that order;
    // a lead without charges gets no entry, so ids {7, 9} where only 7 has charges yield a map
    // holding 7 alone.
    by_lead[charge.lead_id].push_back(std::move(charge));
  }
  return by_lead;
}

std::expected<std::vector<models::CalendarEvent>, LeadsError> LeadsDatabase::get_lead_events(std::int64_t lead_id) const {
  return read_list<models::CalendarEvent>(*pool_, kEventsSql, lead_id, [](db::Row& r) {
    models::CalendarEvent e;
    e.id = r.i32(0);
    e.lead_id = r.i32(1);
    // A NULL type or date becomes an empty string; time, location, judge and status stay optional.
    e.event_type = r.opt_text(2).value_or("");
    e.event_date = r.opt_text(3).value_or("");
    e.event_time = r.opt_text(4);
    e.location = r.opt_text(5);
    e.judge_name = r.opt_text(6);
    e.status = r.opt_text(7);
    return e;
  });
}

std::expected<std::vector<models::DocketEntry>, LeadsError> LeadsDatabase::get_docket_entries(
    std::int64_t lead_id) const {
  return read_list<models::DocketEntry>(*pool_, kDocketSql, lead_id, [](db::Row& r) {
    models::DocketEntry d;
    d.id = r.i32(0);
    d.lead_id = r.i32(1);
    // A NULL filed date or entry text becomes an empty string; filer and applies_to stay optional.
    d.filed_date = r.opt_text(2).value_or("");
    d.entry_text = r.opt_text(3).value_or("");
    d.filer = r.opt_text(4);
    d.applies_to = r.opt_text(5);
    return d;
  });
}

}  // namespace leads
