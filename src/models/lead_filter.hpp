// The search filter over court-record leads. The interface sends it as a command argument,
// saved searches keep the writer's text, and the claimed-lead lists build it themselves.
// A plain value; read and write it from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "core/json_reader.hpp"

namespace models {

// The longest text a search or name filter may hold, in characters.
inline constexpr std::size_t kMaxSearchChars = 200;

// An empty list or an absent value restricts nothing; the two booleans restrict only when
// true. Amounts are in cents.
struct LeadFilter {
  std::vector<std::string> counties;
  std::vector<std::string> case_types;
  std::vector<std::string> case_statuses;
  std::optional<std::string> filing_date_from;
  std::optional<std::string> filing_date_to;
  std::optional<std::string> next_hearing_from;
  std::optional<std::string> next_hearing_to;
  std::optional<std::string> defendant_name;
  std::optional<std::string> plaintiff_name;
  std::vector<std::string> plaintiff_names;
  std::vector<std::string> statutes;
  std::optional<bool> has_enriched_address;
  std::optional<bool> has_felony;
  std::vector<std::string> charge_grades;
  std::optional<double> claim_amount_min;
  std::optional<double> claim_amount_max;
  std::optional<std::string> search_text;
  std::vector<std::int64_t> include_lead_ids;
  std::vector<std::int64_t> exclude_lead_ids;
  std::vector<std::string> arresting_agencies;
  std::vector<std::string> townships;
  std::vector<std::string> courts;

  // Every list empty and every optional value absent.
  static const LeadFilter DEFAULT;

  // All 22 keys in field order: lists as arrays, absent values and non-finite amounts as
  // null. Saved searches store exactly this text.
  core::Json to_json() const;

  // From an object by key (every key optional; a present list key must hold an array) or
  // an array in field order (every optional position present, trailing lists may be left
  // out). The error is the reader's text.
  static core::reader::Result<LeadFilter> read(const core::Json& value);

  bool operator==(const LeadFilter&) const = default;
};

inline const LeadFilter LeadFilter::DEFAULT{};

}  // namespace models
