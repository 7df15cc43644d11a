// The lead SELECT, the one statement text that reads a court-record lead whole (the case,
// its defendant and plaintiff, both attorneys, the judge's name and the latest hearing),
// and the mapping of one of its rows to a Lead. Pure; safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <string_view>
#include <vector>

#include "db/pg_error.hpp"
#include "db/pg_result.hpp"
#include "models/lead.hpp"

namespace leads {

// 63 columns in the order parse_lead_row reads them, "FROM leads l" and its left joins; no
// WHERE, ORDER BY or LIMIT: callers append their own clause after it. The lead is `l`, its
// defendant and plaintiff rows of `persons` are `d` and `p`, so a WHERE clause of
// build_where_clause applies. The next hearing is the latest dated calendar event (an
// undated one only when there is no dated one), and its date, type and time come from
// that one event.
extern const std::string_view kLeadSelect;

// Row `row` of a result whose columns start with those of kLeadSelect. Each column is
// read with its fixed type; the first that does not read (a NULL id, a column of another
// type) gives the client's error naming it.
std::expected<models::Lead, db::PgError> parse_lead_row(const db::PgResult& result, int row);

// Every row in result order; the first row that does not map fails the whole list.
std::expected<std::vector<models::Lead>, db::PgError> parse_lead_rows(const db::PgResult& result);
// The rows of the leads of `ids` in the order of `ids`, each read straight into its place:
// an id without a row is left out, a repeated id is read at its first place only.
std::expected<std::vector<models::Lead>, db::PgError> parse_lead_rows_in_order(const db::PgResult& result,
                                                                               const std::vector<std::int64_t>& ids);

}  // namespace leads
