// The lists beside a lead's own row that a claimed lead's details show: its charges with
// their statutes and its calendar events, one statement each.
#include "leads/leads_database.hpp"

namespace leads {
namespace {

constexpr std::string_view kCharges =
    "SELECT lc.id, lc.lead_id, lc.sequence_number, s.full_code, lc.grade, s.description,\n"
    "  lc.offense_date, lc.disposition, lc.disposition_date, lc.is_lead_charge,\n"
    "  s.severity_rank, s.is_felony\n"
    "FROM lead_charges lc\n"
    "LEFT JOIN statutes s ON lc.statute_id = s.id\n"
    "WHERE lc.lead_id = $1\n"
    "ORDER BY lc.sequence_number";

constexpr std::string_view kEvents =
    "SELECT id, lead_id, event_type, event_date, event_time, location, judge_name, status\n"
    "FROM calendar_events\n"
    "WHERE lead_id = $1\n"
    "ORDER BY event_date DESC";

// Every row of the lead's list in statement order, each read by `read(Row&)`; the first row
// that does not read fails the whole list.
template <class Read>
auto read_lead_list(db::PgPool& pool, std::string_view sql, std::int64_t lead_id, Read read)
    -> std::expected<std::vector<decltype(read(std::declval<db::Row&>()))>, LeadsError> {
  auto result = pool.query(sql, {lead_id});
  if (!result) return std::unexpected(LeadsError{"", result.error().message});
  std::vector<decltype(read(std::declval<db::Row&>()))> records;
  records.reserve(result->rows());
  for (int i = 0; i < result->rows(); ++i) {
    db::Row row(*result, i);
    auto record = read(row);
    if (row.error()) return std::unexpected(LeadsError{"", row.error()->message});
    records.push_back(std::move(record));
  }
  return records;
}

models::Charge read_charge(db::Row& r) {
  return {.id = r.i32(0),
          .lead_id = r.i32(1),
          .sequence_number = r.opt_i32(2),
          .statute = r.opt_text(3),
          .grade = r.opt_text(4),
          // Also for a charge whose statute is missing.
          .description = r.opt_text(5).value_or("Unknown Charge"),
          .offense_date = r.opt_text(6),
          .disposition = r.opt_text(7),
          .disposition_date = r.opt_text(8),
          .is_lead_charge = r.opt_bool(9).value_or(false),
          .severity_rank = r.opt_i32(10),
          .is_felony = r.opt_bool(11).value_or(false)};
}

models::CalendarEvent read_event(db::Row& r) {
  return {.id = r.i32(0),
          .lead_id = r.i32(1),
          .event_type = r.opt_text(2).value_or(""),
          .event_date = r.opt_text(3).value_or(""),
          .event_time = r.opt_text(4),
          .location = r.opt_text(5),
          .judge_name = r.opt_text(6),
          .status = r.opt_text(7)};
}

}  // namespace

std::expected<std::vector<models::Charge>, LeadsError> LeadsDatabase::get_lead_charges(std::int64_t lead_id) const {
  return read_lead_list(*pool_, kCharges, lead_id, read_charge);
}

std::expected<std::vector<models::CalendarEvent>, LeadsError> LeadsDatabase::get_lead_events(
    std::int64_t lead_id) const {
  return read_lead_list(*pool_, kEvents, lead_id, read_event);
}

}  // namespace leads
