/*
 * Builds the WHERE text from fixed fragments, binds every filter value as a parameter and numbers
 * the placeholders in a row from first_placeholder.
 */
#include "claims/claimed_lead_filter.hpp"

#include "leads/sql_values.hpp"

namespace claims {

ClaimedLeadConditions build_claimed_lead_conditions(const ClaimedLeadFilter& filter, int first_placeholder) {
  ClaimedLeadConditions out;
  out.sql = "tenant_id = $1";
  int k = first_placeholder;
  // Each call appends " AND ", a fragment ending in "$" and the next number. With
  // first_placeholder 4 and only enriched and search given, this yields "tenant_id = $1 AND
  // enriched = $4 AND docket_number ILIKE $5".
  auto add = [&](std::string_view condition, db::Param value) {
    out.sql += " AND ";
    out.sql += condition;
    out.sql += std::to_string(k++);
    out.params.push_back(std::move(value));
  };
  if (filter.enriched) add("enriched = $", *filter.enriched);
  // LEFT(claimed_at, 10) keeps the first ten characters of the stored time, its date, for the
  // comparison.
  if (filter.claimed_from) add("LEFT(claimed_at, 10) >= $", *filter.claimed_from);
  if (filter.claimed_to) add("LEFT(claimed_at, 10) <= $", *filter.claimed_to);
  // Wrapping the text in % on both sides lets it match anywhere in the docket number.
  if (filter.search) add("docket_number ILIKE $", "%" + *filter.search + "%");
  if (filter.exported) add("exported = $", *filter.exported);
  if (filter.validated) add("validated = $", *filter.validated);
  if (filter.lead_ids) {
    // The conditions built so far are returned but need not run, since matches_nothing is set.
    if (filter.lead_ids->empty()) {
      out.matches_nothing = true;
      return out;
    }
    // One array parameter however many ids: a statement carries at most 65535 parameters.
    out.sql += " AND lead_id = ANY(CAST($" + std::to_string(k++) + " AS BIGINT[]))";
    out.params.push_back(db::Param::untyped(leads::id_array_text(*filter.lead_ids)));
  }
  return out;
}

}  // namespace claims
