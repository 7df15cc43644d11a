// The filter choices the lead explorer offers: the values found in the whole court-record
// database, and those found among the leads of one filter. Plain values; written to JSON
// only. Safe to share between threads.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"
#include "leads/lead_page.hpp"
#include "models/lead_filter.hpp"

namespace leads {

// The one statement of get_filter_options: rows of (tag, value), the tags "county",
// "case_type", "case_status", "grade" and "court"; no parameters.
extern const std::string kFilterOptionsSql;

// The three statements of get_contextual_filter_options, run at once: the statutes, the
// arresting agencies and the townships of the complete leads that match `filter` (narrowed
// as build_contextual_where_clause says).
std::array<Statement, 3> contextual_option_statements(const models::LeadFilter& filter);

struct StatuteOption {
  std::string full_code;                   // empty when the statute has no code
  std::optional<std::string> description;

  core::Json to_json() const;
};

struct FilterOptions {
  std::vector<std::string> counties;
  std::vector<std::string> case_types;
  std::vector<std::string> case_statuses;
  std::vector<std::string> charge_grades;
  std::vector<StatuteOption> statutes;          // never filled here: see ContextualFilterOptions
  std::vector<std::string> arresting_agencies;  // likewise
  std::vector<std::string> townships;           // likewise
  std::vector<std::string> courts;

  core::Json to_json() const;
};

struct ContextualFilterOptions {
  std::vector<StatuteOption> statutes;
  std::vector<std::string> arresting_agencies;
  std::vector<std::string> townships;

  core::Json to_json() const;
};

}  // namespace leads
