// The details of a court-record lead: its charges, calendar events and docket entries.
// Plain values; written to JSON only, never read from it. Safe to share between threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "core/json.hpp"

namespace models {

struct Charge {
  std::int64_t id = 0;
  std::int64_t lead_id = 0;
  std::optional<std::int32_t> sequence_number;
  std::optional<std::string> statute;
  std::optional<std::string> grade;
  std::string description;
  std::optional<std::string> offense_date;
  std::optional<std::string> disposition;
  std::optional<std::string> disposition_date;
  bool is_lead_charge = false;
  std::optional<std::int32_t> severity_rank;
  bool is_felony = false;

  core::Json to_json() const;
};

struct CalendarEvent {
  std::int64_t id = 0;
  std::int64_t lead_id = 0;
  std::string event_type;
  std::string event_date;
  std::optional<std::string> event_time;
  std::optional<std::string> location;
  std::optional<std::string> judge_name;
  std::optional<std::string> status;

  core::Json to_json() const;
};

struct DocketEntry {
  std::int64_t id = 0;
  std::int64_t lead_id = 0;
  std::string filed_date;
  std::string entry_text;
  std::optional<std::string> filer;
  std::optional<std::string> applies_to;

  core::Json to_json() const;
};

}  // namespace models
