#include "leads/where_clause.hpp"

#include <cstdint>
#include <limits>
#include <optional>

#include "db/text_array.hpp"
#include "leads/sql_values.hpp"

namespace leads {
namespace {

// Collects the conditions and their parameters in the order they are added.
constexpr std::string_view kAnyText = "ANY(CAST(? AS TEXT[]))";

std::string pattern(const std::string& text) { return "%" + text + "%"; }

class Conditions {
 public:
  void add(std::string condition) { conditions_.push_back(std::move(condition)); }

  // `head` "ANY(CAST(? AS TEXT[]))" `tail`: the values as one array parameter, so no list
  // length reaches the limit on a statement's parameters.
  void add_list(std::string_view head, const std::vector<std::string>& values, std::string_view tail = "") {
    if (values.empty()) return;
    add(std::string(head) + std::string(kAnyText) + std::string(tail));
    params_.push_back(db::text_array_literal(values));
  }

  void add_value(std::string condition, const std::optional<std::string>& value) {
    if (!value) return;
    add(std::move(condition));
    params_.push_back(*value);
  }

  // `condition` holds three `?`, each given the pattern.
  void add_pattern3(std::string condition, const std::string& text) {
    add(std::move(condition));
    add_pattern3_params(text);
  }

  void add_pattern3_params(const std::string& text) {
    for (int i = 0; i < 3; ++i) params_.push_back(pattern(text));
  }

  // `condition` holds three `?`, each given the array of every text's pattern.
  void add_patterns3(std::string condition, const std::vector<std::string>& texts) {
    std::vector<std::string> patterns;
    for (const auto& text : texts) patterns.push_back(pattern(text));
    add(std::move(condition));
    for (int i = 0; i < 3; ++i) params_.push_back(db::text_array_literal(patterns));
  }

  // Lead ids are 32-bit in the database: an id beyond that range names no lead, so it is
  // left out rather than making the statement fail (an emptied list still matches none).
  void add_ids(std::string condition, const std::vector<std::int64_t>& ids) {
    if (ids.empty()) return;
    std::vector<std::int64_t> in_range;
    for (auto id : ids)
      if (id >= std::numeric_limits<std::int32_t>::min() && id <= std::numeric_limits<std::int32_t>::max())
        in_range.push_back(id);
    add(std::move(condition));
    params_.push_back(id_array_text(in_range));
  }

  WhereClause finish() && {
    WhereClause clause{"WHERE ", std::move(params_)};
    for (std::size_t i = 0; i < conditions_.size(); ++i) clause.text += (i ? " AND " : "") + conditions_[i];
    return clause;
  }

 private:
  std::vector<std::string> conditions_;
  std::vector<std::string> params_;
};

constexpr std::string_view kDefendantName =
    "(d.given_name ILIKE ? OR d.surname ILIKE ? OR (d.given_name || ' ' || d.surname) ILIKE ?)";
constexpr std::string_view kPlaintiffName =
    "(p.given_name ILIKE ? OR p.surname ILIKE ? OR (p.given_name || ' ' || p.surname) ILIKE ?)";
// The same against any of a list of patterns.
constexpr std::string_view kAnyPlaintiffName =
    "(p.given_name ILIKE ANY(CAST(? AS TEXT[])) OR p.surname ILIKE ANY(CAST(? AS TEXT[])) OR "
    "(p.given_name || ' ' || p.surname) ILIKE ANY(CAST(? AS TEXT[])))";

// The latest dated event of a lead lies within the bounds. Started from the events in the
// range (an index on the event date) instead of a latest-event subquery per lead: the latest
// date is at least `from` when any event is, and at most `to` when the lead has a dated
// event at most `to` and none later. With `from` given, its event is that dated one.
void add_next_hearing_bounds(Conditions& c, const std::optional<std::string>& from,
                             const std::optional<std::string>& to) {
  c.add_value("l.id IN (SELECT ce.lead_id FROM calendar_events ce WHERE ce.event_date >= ?)", from);
  if (!from) c.add_value("l.id IN (SELECT ce.lead_id FROM calendar_events ce WHERE ce.event_date <= ?)", to);
  c.add_value("NOT EXISTS (SELECT 1 FROM calendar_events ce WHERE ce.lead_id = l.id AND ce.event_date > ?)", to);
}

std::optional<std::string> amount(const std::optional<double>& cents) {
  if (!cents) return std::nullopt;
  return decimal_text(*cents);
}

}  // namespace

db::Params WhereClause::bind() const {
  db::Params bound;
  bound.reserve(params.size());
  for (const auto& value : params) bound.push_back(db::Param::untyped(value));
  return bound;
}

std::string WhereClause::person_joins() const {
  std::string joins;
  if (uses_defendant) joins += "LEFT JOIN persons d ON l.defendant_id = d.id\n";
  if (uses_plaintiff) joins += "LEFT JOIN persons p ON l.plaintiff_id = p.id\n";
  return joins;
}

WhereClause build_where_clause(const models::LeadFilter& f, ClauseUse use) {
  Conditions c;
  c.add("l.phase1_status = 'complete'");
  c.add_list("l.county = ", f.counties);
  c.add_list("l.case_type = ", f.case_types);
  c.add_list("l.case_status = ", f.case_statuses);
  c.add_value("l.filing_date >= ?", f.filing_date_from);
  c.add_value("l.filing_date <= ?", f.filing_date_to);
  add_next_hearing_bounds(c, f.next_hearing_from, f.next_hearing_to);
  if (f.defendant_name) c.add_pattern3(std::string(kDefendantName), *f.defendant_name);
  if (f.plaintiff_name) c.add_pattern3(std::string(kPlaintiffName), *f.plaintiff_name);
  if (!f.plaintiff_names.empty()) c.add_patterns3(std::string(kAnyPlaintiffName), f.plaintiff_names);
  if (f.has_enriched_address.value_or(false)) c.add("d.street IS NOT NULL AND d.street != ''");
  if (f.has_felony.value_or(false))
    c.add("EXISTS (SELECT 1 FROM lead_charges lc1 JOIN statutes s1 ON lc1.statute_id = s1.id "
          "WHERE lc1.lead_id = l.id AND s1.is_felony = true)");
  c.add_list("EXISTS (SELECT 1 FROM lead_charges lc2 WHERE lc2.lead_id = l.id AND lc2.grade = ", f.charge_grades,
             ")");
  c.add_list("EXISTS (SELECT 1 FROM lead_charges lc3 JOIN statutes s ON lc3.statute_id = s.id "
             "WHERE lc3.lead_id = l.id AND s.full_code = ",
             f.statutes, ")");
  c.add_value("l.claim_amount >= CAST(? AS DOUBLE PRECISION)", amount(f.claim_amount_min));
  c.add_value("l.claim_amount <= CAST(? AS DOUBLE PRECISION)", amount(f.claim_amount_max));
  c.add_list("l.arresting_agency = ", f.arresting_agencies);
  c.add_list("l.township = ", f.townships);
  c.add_list("l.court_office = ", f.courts);
  // Each trigram match is rechecked on its row, left to right until one holds: charges are
  // what most searches find, a docket number matches a lead or two.
  if (f.search_text)
    c.add_pattern3("(l.primary_charge ILIKE ? OR l.case_caption ILIKE ? OR l.docket_number ILIKE ?)", *f.search_text);
  // One array parameter however many ids: a statement carries at most 65535 parameters. The
  // excluded ids as a subquery become one hashed set, probed once per lead; an array written
  // into the condition would be examined element by element while the statement is planned.
  // A count, which reads every lead, joins them instead: the anti-join's probes cost less and
  // parallel workers can share it, where a page's walk could become a loop over the list.
  c.add_ids(use == ClauseUse::count
                ? "NOT EXISTS (SELECT 1 FROM unnest(CAST(? AS INTEGER[])) AS hidden(id) WHERE hidden.id = l.id)"
                : "l.id NOT IN (SELECT unnest(CAST(? AS INTEGER[])))",
            f.exclude_lead_ids);
  c.add_ids("l.id = ANY(CAST(? AS INTEGER[]))", f.include_lead_ids);
  WhereClause clause = std::move(c).finish();
  clause.uses_defendant = f.defendant_name || f.has_enriched_address.value_or(false);
  clause.uses_plaintiff = f.plaintiff_name || !f.plaintiff_names.empty();
  return clause;
}

WhereClause build_contextual_where_clause(const models::LeadFilter& filter) {
  models::LeadFilter narrowing = filter;
  narrowing.statutes.clear();
  narrowing.arresting_agencies.clear();
  narrowing.townships.clear();
  narrowing.include_lead_ids.clear();
  return build_where_clause(narrowing);
}

}  // namespace leads
