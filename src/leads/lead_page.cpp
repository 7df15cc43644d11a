// One page of leads: the count (kept for an unchanged filter), then the page's ids, then the
// full rows of those ids only, so that a deep page costs no more full rows than the first. A
// search's matches are few and costly to find: they are read whole in page order and kept,
// and its other pages are sliced from them.
#include "leads/lead_page.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <future>

#include "core/json.hpp"
#include "db/placeholders.hpp"
#include "db/statement_log.hpp"
#include "leads/lead_select.hpp"
#include "leads/lead_sort.hpp"
#include "leads/leads_database.hpp"
#include "leads/sql_values.hpp"
#include "leads/where_clause.hpp"

namespace leads {
namespace {

// The latest dated event of each lead once (of two on that date, the one with the higher id
// is kept out), walked in event-date order from an index on the event date.
constexpr std::string_view kLatestEventOfLead =
    " AND ce.event_date IS NOT NULL AND NOT EXISTS (SELECT 1 FROM calendar_events later "
    "WHERE later.lead_id = ce.lead_id AND later.event_date > ce.event_date)";
constexpr std::string_view kNoDatedEvent =
    " AND NOT EXISTS (SELECT 1 FROM calendar_events ce WHERE ce.lead_id = l.id AND ce.event_date IS NOT NULL)";

// Reads that visit much of a table share the walk among several workers: a deep page in
// hearing order probes every event before it for a later event of its lead and for a
// complete lead; the count of a text search rechecks every trigram match on its row, one
// with hidden leads joins every lead to them.
constexpr int kWideReadWorkers = 4;
// Leads without a dated hearing are found by probing each lead in id order for a dated
// event: from this deep on the probes outweigh starting the workers.
constexpr std::int32_t kDeepUndatedPage = 20000;

std::vector<OrderedIds> next_hearing_runs(const WhereClause& where, std::string_view direction) {
  const std::string joins = where.person_joins();
  OrderedIds undated{db::convert_placeholders("SELECT l.id FROM leads l\n" + joins + where.text + std::string(kNoDatedEvent)),
                     fmt::format("l.id {}", direction), where.bind(), kWideReadWorkers, kDeepUndatedPage};
  OrderedIds dated{db::convert_placeholders("SELECT l.id FROM calendar_events ce JOIN leads l ON l.id = ce.lead_id\n" +
                                            joins + where.text + std::string(kLatestEventOfLead) +
                                            " GROUP BY ce.event_date, l.id"),
                   fmt::format("ce.event_date {0}, l.id {0}", direction), where.bind(), kWideReadWorkers};
  // Leads without a hearing date come last in either direction.
  return {std::move(dated), std::move(undated)};
}

bool has_name_search(const models::LeadFilter& filter) {
  return filter.defendant_name || filter.plaintiff_name || !filter.plaintiff_names.empty();
}

// Searches whose matches are read whole and kept, when they are at most kKeptIdsAtMost.
bool reads_whole_order(const models::LeadFilter& filter) { return filter.search_text || has_name_search(filter); }

// A search's matches read whole, sorted in one statement, so that they are found once
// rather than once per run; the runs' order is kept: blanks last in either direction, then
// by id.
OrderedIds sorted_matches(const models::LeadFilter& filter, const WhereClause& where, std::string_view key,
                          std::string_view direction, bool blanks_last) {
  const std::string joins = where.person_joins();
  const std::string nulls_last = blanks_last ? " NULLS LAST" : "";
  if (key == kLatestEventDate) {
    // Joined to the events rather than a latest-event subquery per match, so that the
    // workers share it.
    return {db::convert_placeholders("SELECT l.id FROM leads l\n" + joins +
                                     "LEFT JOIN calendar_events nh ON nh.lead_id = l.id\n" + where.text +
                                     " GROUP BY l.id"),
            fmt::format("MAX(nh.event_date) {0} NULLS LAST, l.id {0}", direction), where.bind()};
  }
  const std::string from = "FROM leads l\n" + joins + where.text;
  if (has_name_search(filter)) {
    // A name search's matches scatter over the filing order, where the planner expects them
    // evenly spread: walking an order's index to the page visits many times the leads it
    // guesses. They are found from the persons the names match (the count's plan), then
    // sorted; the OFFSET 0 keeps the planner from walking the order instead.
    return {db::convert_placeholders(fmt::format("SELECT l.id FROM (SELECT l.id, {} {} OFFSET 0) AS l", key, from)),
            fmt::format("{} {}{}, l.id {}", key, direction, nulls_last, direction), where.bind()};
  }
  return {db::convert_placeholders("SELECT l.id " + from),
          fmt::format("{} {}{}, l.id {}", key, direction, nulls_last, direction), where.bind()};
}

}  // namespace

Statement OrderedIds::page(std::int32_t limit, std::int32_t offset) const {
  Statement s{fmt::format("{} ORDER BY {} LIMIT ${} OFFSET ${}", select, order, params.size() + 1, params.size() + 2),
              params, offset >= parallel_from ? parallel_workers : 0};
  s.params.emplace_back(limit);
  s.params.emplace_back(offset);
  return s;
}

Statement OrderedIds::count() const { return {"SELECT COUNT(*) FROM (" + select + ") AS run", params}; }

LeadPageStatements lead_page_statements(const models::LeadFilter& filter, const std::optional<std::string>& sort_by,
                                        const std::optional<std::string>& sort_order,
                                        std::optional<std::int64_t> matching) {
  const WhereClause where = build_where_clause(filter);
  const std::string from = "FROM leads l\n" + where.person_joins() + where.text;
  const std::string_view direction = sort_direction(sort_order);
  const WhereClause counted = build_where_clause(filter, ClauseUse::count);
  LeadPageStatements statements{
      {db::convert_placeholders("SELECT COUNT(*) FROM leads l\n" + counted.person_joins() + counted.text),
       counted.bind(), filter.search_text || !filter.exclude_lead_ids.empty() ? kWideReadWorkers : 0},
      {db::convert_placeholders("EXPLAIN (FORMAT JSON) SELECT l.id " + from), where.bind()},
      {}};
  const std::string_view key = sort_expression(sort_by);
  // A chosen column's blanks come last in either direction; the default order keeps the
  // filing date's own (every lead of the court records has one).
  const bool blanks_last = key != kFilingDate;
  if (matching && reads_whole_order(filter)) {
    statements.runs.push_back(sorted_matches(filter, where, key, direction, blanks_last));
  } else if (key == kLatestEventDate) {
    statements.runs = next_hearing_runs(where, direction);
  } else if (blanks_last) {
    // The leads with a value in the column's index order, then the others by id.
    statements.runs.push_back({db::convert_placeholders(fmt::format("SELECT l.id {} AND {} IS NOT NULL", from, key)),
                               fmt::format("{} {}, l.id {}", key, direction, direction), where.bind()});
    statements.runs.push_back({db::convert_placeholders(fmt::format("SELECT l.id {} AND {} IS NULL", from, key)),
                               fmt::format("l.id {}", direction), where.bind()});
  } else {
    statements.runs.push_back({db::convert_placeholders("SELECT l.id " + from),
                               fmt::format("{} {}, l.id {}", key, direction, direction), where.bind()});
  }
  return statements;
}

Statement leads_by_ids_statement(const std::vector<std::int64_t>& ids) {
  return {std::string(kLeadSelect) + " WHERE l.id = ANY(CAST($1 AS BIGINT[]))",
          {db::Param::untyped(id_array_text(ids))}};
}

namespace {

// The leads of `ids` joined to the ids unnested, each id once: the planner then knows how
// many there are and hashes a long list, where "= ANY" plans long and looks each id up in
// the index.
std::string of_ids(std::string_view columns, std::string_view joins) {
  return fmt::format("SELECT {}\nFROM unnest(CAST($1 AS BIGINT[])) AS w(id) JOIN leads l ON l.id = w.id{}", columns,
                     joins);
}

db::Param distinct_ids(std::vector<std::int64_t> ids) {
  std::ranges::sort(ids);
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return db::Param::untyped(id_array_text(ids));
}

}  // namespace

Statement mailing_addresses_statement(const std::vector<std::int64_t>& ids) {
  return {of_ids("l.id, d.city, d.state, d.zip, d.street, d.validated_street, d.validated_city, d.validated_state,\n"
                 "  d.validated_zip, d.validated_zip4, d.address_deliverable",
                 " LEFT JOIN persons d ON l.defendant_id = d.id"),
          {distinct_ids(ids)}};
}

Statement docket_numbers_statement(const std::vector<std::int64_t>& ids) {
  return {of_ids("l.id, l.docket_number", ""), {distinct_ids(ids)}};
}

std::expected<db::PgResult, db::PgError> LeadsDatabase::read(const Statement& s) const {
  if (s.parallel_workers > 0) return pool_->read_in_parallel(s.sql, s.params, s.parallel_workers);
  return pool_->query(s.sql, s.params);
}

std::expected<std::int64_t, LeadsError> LeadsDatabase::kept_count(const Statement& count) const {
  if (auto kept = counts_->find(count.sql, count.params)) return *kept;
  auto counted = read(count);
  if (!counted) return std::unexpected(query_failure(counted.error()));
  db::Row row(*counted, 0);
  std::int64_t total = row.i64(0);
  if (row.error()) return std::unexpected(query_failure(*row.error()));
  counts_->keep(count.sql, count.params, total);
  return total;
}

std::expected<std::int32_t, LeadsError> LeadsDatabase::append_ids(const Statement& s,
                                                                 std::vector<std::int64_t>& ids) const {
  auto rows = read(s);
  if (!rows) return std::unexpected(query_failure(rows.error()));
  for (int i = 0; i < rows->rows(); ++i) {
    db::Row row(*rows, i);
    std::int32_t id = row.i32(0);
    if (row.error()) return std::unexpected(query_failure(*row.error()));
    ids.push_back(id);
  }
  return rows->rows();
}

std::expected<std::vector<std::int64_t>, LeadsError> LeadsDatabase::page_ids(const LeadPageStatements& statements,
                                                                             std::int32_t limit, std::int32_t offset,
                                                                             std::vector<Statement>* ran) const {
  std::vector<std::int64_t> ids;
  std::int32_t skip = offset;
  for (std::size_t r = 0; r < statements.runs.size(); ++r) {
    const OrderedIds& run = statements.runs[r];
    const std::int32_t wanted = limit - static_cast<std::int32_t>(ids.size());
    const Statement page = run.page(wanted, skip);
    if (ran) ran->push_back(page);
    auto read_ids = append_ids(page, ids);
    if (!read_ids) return std::unexpected(read_ids.error());
    const std::int32_t found = *read_ids;
    if (found == wanted || r + 1 == statements.runs.size()) break;
    // The page goes on into the next run: how many leads this run holds decides where.
    std::int64_t run_size = skip + found;
    if (found == 0) {
      if (ran) ran->push_back(run.count());
      auto counted = kept_count(run.count());
      if (!counted) return std::unexpected(counted.error());
      run_size = *counted;
    }
    skip = static_cast<std::int32_t>(std::max<std::int64_t>(0, skip - run_size));
  }
  return ids;
}

std::expected<double, LeadsError> LeadsDatabase::estimated_matches(const Statement& estimate) const {
  auto result = read(estimate);
  if (!result) return std::unexpected(query_failure(result.error()));
  // The plan is one json value (its text as the server sent it).
  const std::string_view text = result->rows() == 1 ? result->raw(0, 0) : std::string_view();
  // Only a guess that decides how the same leads are read: a plan without one reads as few.
  const core::Json parsed = core::Json::parse(text, nullptr, false);
  if (!parsed.is_array() || parsed.empty() || !parsed[0].is_object()) return 0.0;
  const core::Json plan = parsed[0].value("Plan", core::Json());
  if (!plan.is_object()) return 0.0;
  const core::Json rows = plan.value("Plan Rows", core::Json());
  return rows.is_number() ? rows.get<double>() : 0.0;
}

std::expected<std::optional<std::vector<std::int64_t>>, LeadsError> LeadsDatabase::whole_order(
    const LeadPageStatements& statements, std::int64_t at_most) const {
  std::vector<std::int64_t> ids;
  for (const OrderedIds& run : statements.runs) {
    Statement all = run.page(static_cast<std::int32_t>(at_most + 1 - static_cast<std::int64_t>(ids.size())), 0);
    all.parallel_workers = kWideReadWorkers;
    if (auto read_ids = append_ids(all, ids); !read_ids) return std::unexpected(read_ids.error());
    if (static_cast<std::int64_t>(ids.size()) > at_most) return std::optional<std::vector<std::int64_t>>();
  }
  return ids;
}

std::expected<models::LeadListResult, LeadsError> LeadsDatabase::get_leads(
    const models::LeadFilter& filter, std::optional<std::int32_t> limit, std::optional<std::int32_t> offset,
    const std::optional<std::string>& sort_by, const std::optional<std::string>& sort_order) const {
  models::LeadListResult page;
  page.limit = limit.value_or(kDefaultPageSize);
  page.offset = offset.value_or(0);
  const LeadPageStatements statements = lead_page_statements(filter, sort_by, sort_order);
  // A negative limit or offset is the database's error, so such a page is never sliced.
  const bool sliceable = page.limit >= 0 && page.offset >= 0;
  const std::string list_key = fmt::format("{}\nORDER BY {} {}", statements.count.sql, sort_expression(sort_by),
                                           sort_direction(sort_order));
  auto slice = [&](const std::vector<std::int64_t>& all) {
    const auto from = std::min<std::size_t>(static_cast<std::size_t>(page.offset), all.size());
    const auto to = std::min<std::size_t>(from + static_cast<std::size_t>(page.limit), all.size());
    return std::vector<std::int64_t>(all.begin() + static_cast<std::ptrdiff_t>(from),
                                     all.begin() + static_cast<std::ptrdiff_t>(to));
  };
  if (auto kept = id_lists_->find(list_key, statements.count.params); kept && sliceable) {
    auto leads = get_leads_in_order(slice(**kept));
    if (!leads) return std::unexpected(leads.error());
    page.total = static_cast<std::int64_t>((*kept)->size());
    page.leads = std::move(*leads);
    return page;
  }

  if (reads_whole_order(filter) && sliceable) {
    // A search's matches are costly to find again for every page: a few are read whole, in
    // page order (sorted in one statement), and kept, so that a page flip takes its ids from
    // the list; their number is the count. More matches than are kept are counted, and their
    // page read, as any other filter's: so are those the planner expects to be more, since
    // sorting them all would cost many times what is then thrown away.
    auto guessed = estimated_matches(statements.estimate);
    if (!guessed) return std::unexpected(guessed.error());
    std::optional<std::vector<std::int64_t>> whole;
    if (*guessed <= static_cast<double>(kKeptIdsAtMost)) {
      auto read = whole_order(lead_page_statements(filter, sort_by, sort_order, 0), kKeptIdsAtMost);
      if (!read) return std::unexpected(read.error());
      whole = std::move(*read);
    }
    if (whole) {
      auto list = std::make_shared<const std::vector<std::int64_t>>(std::move(*whole));
      id_lists_->keep(list_key, statements.count.params, list);
      auto leads = get_leads_in_order(slice(*list));
      if (!leads) return std::unexpected(leads.error());
      page.total = static_cast<std::int64_t>(list->size());
      page.leads = std::move(*leads);
      return page;
    }
  }

  // The page's leads are read while they are counted, on a second pooled connection.
  std::optional<std::int64_t> total = counts_->find(statements.count.sql, statements.count.params);
  std::future<std::expected<std::int64_t, LeadsError>> counting;
  if (!total)
    counting = std::async(std::launch::async, [&, log = db::StatementLog::on_this_thread()] {
      db::StatementLog::Joined joined(log);
      return kept_count(statements.count);
    });
  // More named matches than are kept are more than few: their page walks the order's index.
  auto ids = page_ids(statements, page.limit, page.offset);
  if (counting.valid()) {
    auto counted = counting.get();
    if (!counted) return std::unexpected(counted.error());
    total = *counted;
  }
  if (!ids) return std::unexpected(ids.error());
  auto leads = get_leads_in_order(*ids);
  if (!leads) return std::unexpected(leads.error());
  page.total = *total;
  page.leads = std::move(*leads);
  return page;
}

}  // namespace leads
