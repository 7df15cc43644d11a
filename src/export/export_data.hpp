// What a claimed-lead export gathers for its lines: the claimed leads among the given ids,
// then their court-record leads, charges, judges' names and (but for the presorted exports)
// predicted genders a slice at a time, with "export:progress" events on the way. Safe from
// any thread; each call is independent.
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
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

// What a streamed export knows before it reads a lead: the claims among the given ids and
// the court-record leads that exist for them.
struct ExportClaims {
  ClaimedIdByLead claimed_id_by_lead;
  FlagByClaimedId enriched_by_claimed;
  FlagByClaimedId validated_by_claimed;
  std::vector<std::int64_t> lead_ids;  // the (existing, once kept) leads, in the order of the given claimed-lead ids
};

// One slice of a streamed export: its leads in line order and what their lines need.
struct ExportSlice {
  std::vector<models::Lead> leads;
  std::unordered_map<std::int64_t, std::vector<models::Charge>> charges_by_lead;
  std::unordered_map<std::int64_t, std::string> judge_names;
  std::unordered_map<std::int64_t, std::string> gender_by_lead;
};

// Sends "export:progress" with the payload; a handle that cannot deliver it is ignored.
void emit_progress(app::AppHandle* handle, ExportProgress progress);

// The predicted gender of each of `leads` that has a first name, asking the gender database
// once per distinct name and, when `noting_first_name`, printing where a first name was
// taken from the last-name column. Before each lead's prediction it sends the "gender" event
// with the lead's position (from 1) and its first name, spaced as GenderPredictor spaces
// them, the last one always; a failed prediction gives none.
std::unordered_map<std::int64_t, std::string> predict_genders(app::AppHandle* handle, const app::AppState& state,
                                                              const std::vector<models::Lead>& leads,
                                                              bool noting_first_name);

// The predicted genders of leads given a slice at a time: each distinct name is asked once
// per export, and the "gender" events count the leads across the slices. A long export
// would send one event per lead, more than the window can draw: an event follows the last
// one sent by kGenderEventInterval at least, and finish() sends the latest one held back.
class GenderPredictor {
 public:
  static constexpr std::chrono::milliseconds kGenderEventInterval{100};

  GenderPredictor(app::AppHandle* handle, const app::AppState& state, std::size_t total, bool noting_first_name)
      : handle_(handle), state_(state), total_(total), noting_first_name_(noting_first_name) {}
  // The genders of `leads`, the next leads of the export after those already given.
  std::unordered_map<std::int64_t, std::string> predict(const std::vector<models::Lead>& leads);
  // Sends the event held back, if any; call once the last leads are given.
  void finish();

 private:
  void progress(ExportProgress event);

  app::AppHandle* handle_;
  const app::AppState& state_;
  std::size_t total_;
  bool noting_first_name_;
  std::size_t done_ = 0;
  std::unordered_map<std::string, std::optional<std::string>> by_name_;
  std::optional<std::chrono::steady_clock::time_point> last_sent_;
  std::optional<ExportProgress> held_;
};

using SliceSink = std::function<std::expected<void, std::string>(const ExportClaims&, ExportSlice&)>;

// The tenant's claims among `claimed_lead_ids`, with the lead ids of all of them (whether
// the leads exist or not) in the order of the given ids, each once; no lead is read. The
// error is the claimed-lead read's database text.
std::expected<ExportClaims, std::string> read_claims(const app::AppState& state, std::string_view tenant_id,
                                                     const std::vector<std::string>& claimed_lead_ids);

// Keeps in claims.lead_ids the ids in `found`, in their order; "No leads found" when none is.
std::expected<void, std::string> keep_existing(ExportClaims& claims, std::unordered_set<std::int64_t> found);

// The tenant's claims among `claimed_lead_ids` and the leads that exist for them, no lead
// read whole. Events: "Fetching lead records..." (0 of the ids given), then "Fetching
// charges and details..." (0 of the leads found). Errors (the text to answer): "No leads to
// export" for an empty list, the claimed-lead read's database text, the court-record read's
// text, "No leads found" when no lead exists. A null handle sends no events.
std::expected<ExportClaims, std::string> gather_claims(app::AppHandle* handle, const app::AppState& state,
                                                       std::string_view tenant_id,
                                                       const std::vector<std::string>& claimed_lead_ids);

// `sink` with each slice of the leads of `lead_ids` (some or all of claims.lead_ids) in
// their order, with their genders when `genders` (and their events), while the next slices
// are read: the court records of only a few slices are in hand at once. The sink's error
// ends the run with it; a lead read that fails is the error. A slice whose charges or judge
// names cannot be read has none.
std::expected<void, std::string> stream_slices(app::AppHandle* handle, const app::AppState& state,
                                               const ExportClaims& claims, const std::vector<std::int64_t>& lead_ids,
                                               bool genders, const SliceSink& sink);

// A claimed-lead export's data: gather_claims, the "Predicting genders..." event (0 of the
// leads found), then stream_slices of every lead with genders.
std::expected<void, std::string> stream_export_data(app::AppHandle* handle, const app::AppState& state,
                                                    std::string_view tenant_id,
                                                    const std::vector<std::string>& claimed_lead_ids,
                                                    const SliceSink& sink);

}  // namespace exports
