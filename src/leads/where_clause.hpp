// The one place where a lead filter becomes SQL: the WHERE clause of a statement on the
// court-record tables, with `?` placeholders and the text values they take, in order.
// Pure functions; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/pg_param.hpp"
#include "models/lead_filter.hpp"

namespace leads {

// The date of a lead's latest dated calendar event (NULL when it has none): the value that
// fills `next_hearing_date` in the lead SELECT.
inline constexpr std::string_view kLatestEventDate =
    "(SELECT MAX(ce.event_date) FROM calendar_events ce WHERE ce.lead_id = l.id)";

struct WhereClause {
  std::string text;                 // "WHERE " and the conditions joined with " AND "
  std::vector<std::string> params;  // one per `?` of `text`, in the order they appear
  bool uses_defendant = false;      // a condition refers to `d`
  bool uses_plaintiff = false;      // a condition refers to `p`

  // The left joins of the person rows the conditions refer to, each on its own line:
  // "LEFT JOIN persons d ON l.defendant_id = d.id" and the same for `p`. A left join on a key
  // adds no rows, so a statement with only these reads the same leads as one with both,
  // and one without name or address conditions can be planned on `leads` alone.
  std::string person_joins() const;

  // The parameters to bind to $1 .. $n once `?` are renumbered: text values of the types
  // their places in the clause give them (an id list is one integer array).
  db::Params bind() const;
};

// What a clause is for: both pass the same leads, with the same parameters; a count's reads
// every lead, a page's may stop at its last.
enum class ClauseUse { rows, count };

// The clause for `filter`. Its conditions refer to the lead as `l`, and to its defendant
// and plaintiff rows of `persons` as `d` and `p`: a statement using it must join those it
// uses (person_joins()). Every value of the filter is a parameter; the text holds only
// fixed fragments. Only leads whose phase 1 is complete pass.
WhereClause build_where_clause(const models::LeadFilter& filter, ClauseUse use = ClauseUse::rows);

// The clause that narrows the contextual filter options: that of `filter` without its
// statutes, arresting agencies, townships and included lead ids, the lists those options
// offer or that the interface fills from them.
WhereClause build_contextual_where_clause(const models::LeadFilter& filter);

}  // namespace leads
