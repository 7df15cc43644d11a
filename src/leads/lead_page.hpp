// The statements of one lead page, as get_leads runs them: the count, the page's ids (the
// filter, order, limit and offset on the lead rows alone), and the full rows of those ids.
// Pure functions; safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/pg_param.hpp"
#include "models/lead_filter.hpp"

namespace leads {

struct Statement {
  std::string sql;  // with $1 .. $n
  db::Params params;
  // When above 0, the statement walks much of a table and runs with up to this many parallel
  // workers (db::PgPool::read_in_parallel).
  int parallel_workers = 0;
};

// The ids of a run of leads in one order: `select` (with $1 .. $n for `params`) gives them,
// `order` orders them.
struct OrderedIds {
  std::string select;
  std::string order;
  db::Params params;
  int parallel_workers = 0;  // as in Statement, for its pages from `parallel_from` on
  std::int32_t parallel_from = 0;

  // `limit` ids from `offset` on, bound as $n+1 and $n+2.
  Statement page(std::int32_t limit, std::int32_t offset) const;
  // One row: how many ids there are.
  Statement count() const;
};

struct LeadPageStatements {
  Statement count;  // one row: the number of complete leads that match
  // One row, one column: the planner's plan of the matching leads' ids as JSON, whose
  // "Plan Rows" guesses how many they are before any is read.
  Statement estimate;
  // The matching leads in page order, one run after the other: one run for most sort keys;
  // for a chosen column those with a value, then the blanks; for the next hearing those
  // with a dated hearing (ordered from the hearing events), then those without.
  std::vector<OrderedIds> runs;
};

// Ordered by sort_expression and sort_direction (lead_sort.hpp), then by the lead id in the
// same direction, so that pages neither overlap nor skip a lead. `matching`, given when a
// search's matches are read whole, only changes how the runs read the same leads: as one.
LeadPageStatements lead_page_statements(const models::LeadFilter& filter, const std::optional<std::string>& sort_by,
                                        const std::optional<std::string>& sort_order,
                                        std::optional<std::int64_t> matching = std::nullopt);

// The leads of `ids`, whatever their phase, each once, in the database's order; the ids are
// 64-bit, so one beyond the column's range matches nothing. `ids` must not be empty.
Statement leads_by_ids_statement(const std::vector<std::int64_t>& ids);
// The same with the id and docket number alone.
Statement docket_numbers_statement(const std::vector<std::int64_t>& ids);
// The same with the id and the defendant's mailing addresses alone, in the columns
// parse_mailing_address reads.
Statement mailing_addresses_statement(const std::vector<std::int64_t>& ids);

}  // namespace leads
