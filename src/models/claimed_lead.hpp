// A lead claimed by a tenant, with its outreach and outcome flags and notes, and the two
// joined forms the interface lists and opens: with its court record, and with its court
// record, charges and events. Plain values; written to JSON only. Safe to share.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "models/lead.hpp"
#include "models/lead_details.hpp"

namespace models {

// Each flag comes with the time it was last set; a cleared flag has no time. A new claim
// has every flag false and every time absent.
struct ClaimedLead {
  std::string id;
  std::string tenant_id;
  std::string user_id;
  std::int64_t lead_id = 0;
  std::string docket_number;
  std::string claimed_at;
  std::optional<std::string> notes;
  bool enriched = false;
  std::optional<std::string> enriched_at;
  bool exported = false;
  std::optional<std::string> exported_at;
  bool validated = false;
  std::optional<std::string> validated_at;
  bool mailed = false;
  std::optional<std::string> mailed_at;
  bool emailed = false;
  std::optional<std::string> emailed_at;
  bool texted = false;
  std::optional<std::string> texted_at;
  bool responded = false;
  std::optional<std::string> responded_at;
  bool hired = false;
  std::optional<std::string> hired_at;

  // The 23 keys in field order.
  core::Json to_json() const;
};

// A row of the claimed-lead list; `lead` is absent when the court record is gone.
struct ClaimedLeadWithLead {
  ClaimedLead claimed_lead;
  std::optional<Lead> lead;

  // The claimed lead's 23 keys flattened, then `lead` (null when absent).
  core::Json to_json() const;
};

struct ClaimedLeadDetails {
  ClaimedLead claimed_lead;
  std::optional<Lead> lead;
  std::vector<Charge> charges;
  std::vector<CalendarEvent> events;

  // The claimed lead's 23 keys flattened, then `lead`, `charges` and `events`.
  core::Json to_json() const;
};

}  // namespace models
