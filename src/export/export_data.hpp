// What a claimed-lead export gathers before it writes a line: the claimed leads among the
// given ids, their court-record leads, charges, judges' names and (but for the presorted
// exports) predicted genders, with "export:progress" events on the way. Safe from any
// thread; each call is independent.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "export/export_records.hpp"
#include "export/lead_status.hpp"
#include "models/claimed_lead.hpp"
#include "models/lead.hpp"
#include "models/lead_details.hpp"

namespace app {
struct AppState;
class AppHandle;
}  // namespace app

namespace exports {

struct ExportData {
  std::vector<models::ClaimedLead> claimed;  // the tenant's among the given ids, newest claim first
  std::vector<models::Lead> leads;           // in the order of the given claimed-lead ids
  ClaimedIdByLead claimed_id_by_lead;
  FlagByClaimedId enriched_by_claimed;
  FlagByClaimedId validated_by_claimed;
  std::unordered_map<std::int64_t, std::vector<models::Charge>> charges_by_lead;
  std::unordered_map<std::int64_t, std::string> judge_names;
  std::unordered_map<std::int64_t, std::string> gender_by_lead;
};

// Sends "export:progress" with the payload; a handle that cannot deliver it is ignored.
void emit_progress(app::AppHandle* handle, ExportProgress progress);

// The predicted gender of each of `leads` that has a first name, asking the gender database
// once per distinct name and, when `noting_first_name`, printing where a first name was
// taken from the last-name column. Before each lead's prediction it sends the "gender" event
// with the lead's position (from 1) and its first name; a failed prediction gives none.
std::unordered_map<std::int64_t, std::string> predict_genders(app::AppHandle* handle, const app::AppState& state,
                                                              const std::vector<models::Lead>& leads,
                                                              bool noting_first_name);

// Everything the lines of the tenant's claimed leads of `claimed_lead_ids` need but the
// genders. Errors (the text to answer): "No leads to export" for an empty list, the
// claimed-lead read's database text, the court-record read's text, "No leads found" when no
// lead remains. Charge and judge-name reads that fail leave their maps empty. A null
// handle sends no events.
std::expected<ExportData, std::string> gather_export_data(app::AppHandle* handle, const app::AppState& state,
                                                          std::string_view tenant_id,
                                                          const std::vector<std::string>& claimed_lead_ids);

// gather_export_data, then the predicted genders.
std::expected<ExportData, std::string> fetch_export_data(app::AppHandle* handle, const app::AppState& state,
                                                         std::string_view tenant_id,
                                                         const std::vector<std::string>& claimed_lead_ids);

}  // namespace exports
