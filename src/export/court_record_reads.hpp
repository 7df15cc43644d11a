// The court-record side of a claimed-lead export: the leads of the ids, their charges and
// their judges' names. One statement for 100,000 leads keeps one server process and one
// parse busy for seconds and holds its whole result at once, so the leads and charges are
// read in pieces over several pooled connections at once. Safe from any thread; each call
// is independent.
#pragma once

#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "leads/leads_database.hpp"
#include "models/lead.hpp"
#include "models/lead_details.hpp"

namespace exports {

struct CourtRecords {
  std::vector<models::Lead> leads;  // each found lead once, in no set order
  std::unordered_map<std::int64_t, std::vector<models::Charge>> charges_by_lead;
  std::unordered_map<std::int64_t, std::string> judge_names;
};

// The leads of `lead_ids` (distinct ids) that exist, with their charges and judge names.
// `on_leads` runs once the leads are in, before the judge names are read. A failed lead
// read is the error (the database's text); failed charge or judge reads leave their maps
// empty.
std::expected<CourtRecords, std::string> read_court_records(const leads::LeadsDatabase& db,
                                                            const std::vector<std::int64_t>& lead_ids,
                                                            const std::function<void(std::size_t)>& on_leads);

}  // namespace exports
