/*
 * Gathers the data for claimed-lead exports in two stages. gather_claims turns the claimed ids
 * into existing lead ids with narrow reads only. stream_slices then cuts those ids into slices of
 * 500 and reads each slice's records through SliceReads. It optionally adds gender predictions and
 * hands each slice to the caller's sink. One GenderPredictor per run keeps a name cache and a lead
 * count across slices, and spaces its progress events at least 100 ms apart.
 */
#include "export/export_data.hpp"

#include <algorithm>
#include <optional>
#include <unordered_set>

#include "claims/store.hpp"
#include "command/app_handle.hpp"
#include "command/app_state.hpp"
#include "db/app_database.hpp"
#include "export/court_record_reads.hpp"
#include "export/first_name.hpp"
#include "gender/gender_database.hpp"
#include "leads/leads_database.hpp"

namespace exports {
namespace {

constexpr std::string_view kProgressEvent = "export:progress";
// Leads per slice of a streamed export: the lines of a slice are written while the next
// slices are read.
constexpr std::size_t kSliceLeads = 500;

}  // namespace

// A null handle sends nothing, so callers may pass null.
void emit_progress(app::AppHandle* handle, ExportProgress progress) {
  if (handle) handle->emit(kProgressEvent, progress.to_json());
}

std::unordered_map<std::int64_t, std::string> GenderPredictor::predict(const std::vector<models::Lead>& leads) {
  std::unordered_map<std::int64_t, std::string> gender_by_lead;
  for (const auto& lead : leads) {
    // done_ grows across every call of predict, so the first lead of a second 500-lead slice is
    // place 501 of total_. Leads without a first name still advance it.
    const std::size_t place = ++done_;
    auto first = noting_first_name_ ? commands::extract_first_name(lead) : data::extract_first_name(lead);
    // A lead with no first name gets no event and no entry in the result.
    if (!first) continue;
    progress({place, total_, "Predicting gender: " + *first, "gender"});
    auto known = by_name_.find(*first);
    // Misses are cached too, as an empty gender, so a name the database cannot predict is asked
    // only once per predictor.
    if (known == by_name_.end()) {
      std::optional<std::string> gender;
      // With no gender database, a failed lookup or an empty prediction, gender stays empty and
      // the lead gets no entry.
      if (state_.gender_db)
        if (auto predicted = state_.gender_db->predict_gender(*first, *state_.app_db); predicted && *predicted)
          gender = **predicted;
      known = by_name_.emplace(*first, std::move(gender)).first;
    }
    if (known->second) gender_by_lead.emplace(lead.id, *known->second);
  }
  return gender_by_lead;
}

void GenderPredictor::progress(ExportProgress event) {
  if (!handle_) return;
  const auto now = std::chrono::steady_clock::now();
  // Within the interval the new event replaces any held one. Events at 0, 30 and 60 ms send the
  // first and hold only the third.
  if (last_sent_ && now - *last_sent_ < kGenderEventInterval) {
    held_ = std::move(event);
    return;
  }
  // Sending now makes any held event stale, so it is dropped.
  held_.reset();
  last_sent_ = now;
  emit_progress(handle_, std::move(event));
}

void GenderPredictor::finish() {
  // The exchange clears held_, so a second finish sends nothing.
  if (held_) emit_progress(handle_, *std::exchange(held_, std::nullopt));
}

std::unordered_map<std::int64_t, std::string> predict_genders(app::AppHandle* handle, const app::AppState& state,
                                                              const std::vector<models::Lead>& leads,
                                                              bool noting_first_name) {
  GenderPredictor predictor(handle, state, leads.size(), noting_first_name);
  auto genders = predictor.predict(leads);
  predictor.finish();
  return genders;
}

std::expected<ExportClaims, std::string> read_claims(const app::AppState& state, std::string_view tenant_id,
                                                     const std::vector<std::string>& claimed_lead_ids) {
  auto claimed = claims::get_claim_flags_by_ids(*state.app_db, tenant_id, claimed_lead_ids);
  if (!claimed) return std::unexpected(claimed.error().text());
  ExportClaims claims;
  // Keys view the id strings owned by *claimed, which outlives this map.
  std::unordered_map<std::string_view, std::int64_t> lead_by_claimed;
  lead_by_claimed.reserve(claimed->size());
  for (const auto& claim : *claimed) {
    claims.enriched_by_claimed.emplace(claim.id, claim.enriched);
    claims.validated_by_claimed.emplace(claim.id, claim.validated);
    claims.claimed_id_by_lead.emplace(claim.lead_id, claim.id);
    lead_by_claimed.emplace(claim.id, claim.lead_id);
  }
  claims.lead_ids.reserve(claimed->size());
  // Walks the caller's ids rather than the query rows, so lead_ids keeps the requested order; ids
  // with no claim for the tenant are skipped.
  for (const auto& claimed_id : claimed_lead_ids) {
    auto lead = lead_by_claimed.find(claimed_id);
    if (lead == lead_by_claimed.end()) continue;
    claims.lead_ids.push_back(lead->second);
    lead_by_claimed.erase(lead);  // a claimed-lead id given twice makes one line
  }
  return claims;
}

std::expected<void, std::string> keep_existing(ExportClaims& claims, std::unordered_set<std::int64_t> found) {
  // erase returns 1 only the first time an id is met. A lead claimed twice is therefore kept once,
  // ids with no existing lead are dropped, and the order holds.
  std::erase_if(claims.lead_ids, [&](std::int64_t lead_id) { return !found.erase(lead_id); });
  if (claims.lead_ids.empty()) return std::unexpected(std::string("No leads found"));
  return {};
}

std::expected<ExportClaims, std::string> gather_claims(app::AppHandle* handle, const app::AppState& state,
                                                       std::string_view tenant_id,
                                                       const std::vector<std::string>& claimed_lead_ids) {
  if (claimed_lead_ids.empty()) return std::unexpected(std::string("No leads to export"));
  emit_progress(handle, {0, claimed_lead_ids.size(), "Fetching lead records...", "fetching"});
  auto claims = read_claims(state, tenant_id, claimed_lead_ids);
  if (!claims) return claims;
  // Which leads exist, from a narrow read, so that the totals of the events are known
  // before the first slice.
  std::unordered_set<std::int64_t> found;
  {
    // Only docket numbers are read, just to learn which lead ids exist.
    auto existing = state.leads_db->get_docket_numbers(claims->lead_ids);
    if (!existing) return std::unexpected(existing.error().text());
    found.reserve(existing->size());
    for (const auto& [id, docket] : *existing) found.insert(id);
  }
  if (auto kept = keep_existing(*claims, std::move(found)); !kept) return std::unexpected(kept.error());
  // The total is now the number of existing leads, the count the later gender events use.
  emit_progress(handle, {0, claims->lead_ids.size(), "Fetching charges and details...", "fetching"});
  return claims;
}

std::expected<void, std::string> stream_slices(app::AppHandle* handle, const app::AppState& state,
                                               const ExportClaims& claims, const std::vector<std::int64_t>& lead_ids,
                                               bool genders, const SliceSink& sink) {
  std::vector<std::vector<std::int64_t>> slices;
  // With 1,234 ids the slices are [0,500), [500,1000) and [1000,1234).
  for (std::size_t from = 0; from < lead_ids.size(); from += kSliceLeads)
    slices.emplace_back(lead_ids.begin() + static_cast<std::ptrdiff_t>(from),
                        lead_ids.begin() + static_cast<std::ptrdiff_t>(std::min(lead_ids.size(), from + kSliceLeads)));
  SliceReads reads(*state.leads_db, std::move(slices));
  // One predictor for the whole run, so its name cache and count span all slices.
  GenderPredictor predictor(handle, state, lead_ids.size(), false);
  for (std::size_t i = 0; i < reads.count(); ++i) {
    auto records = reads.take(i);
    if (!records) return std::unexpected(records.error());
    ExportSlice slice{.leads = std::move(records->leads),
                      .charges_by_lead = std::move(records->charges_by_lead),
                      .judge_names = std::move(records->judge_names)};
    if (genders) slice.gender_by_lead = predictor.predict(slice.leads);
    // A sink error stops the reading of further slices, and any held gender event is then not
    // sent.
    if (auto written = sink(claims, slice); !written) return written;
  }
  predictor.finish();
  return {};
}

std::expected<void, std::string> stream_export_data(app::AppHandle* handle, const app::AppState& state,
                                                    std::string_view tenant_id,
                                                    const std::vector<std::string>& claimed_lead_ids,
                                                    const SliceSink& sink) {
  auto claims = gather_claims(handle, state, tenant_id, claimed_lead_ids);
  if (!claims) return std::unexpected(claims.error());
  // Sent once before the first slice, with the count of existing leads as total.
  emit_progress(handle, {0, claims->lead_ids.size(), "Predicting genders...", "gender"});
  return stream_slices(handle, state, *claims, claims->lead_ids, true, sink);
}

}  // namespace exports
