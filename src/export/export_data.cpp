#include "export/export_data.hpp"

#include <algorithm>
#include <optional>

#include "app/app_handle.hpp"
#include "app/app_state.hpp"
#include "claims/store.hpp"
#include "db/app_database.hpp"
#include "export/court_record_reads.hpp"
#include "export/first_name.hpp"
#include "gender/gender_database.hpp"
#include "leads/leads_database.hpp"

namespace exports {
namespace {

constexpr std::string_view kProgressEvent = "export:progress";

// The leads in the order of their claimed leads' ids in `claimed_lead_ids`. Each lead has
// one claimed lead, so no two leads share a place. The leads are moved within their own
// vector: a second vector of 100,000 leads would double the export's memory for a moment.
void order_like_request(std::vector<models::Lead>& leads, const ClaimedIdByLead& claimed_id_by_lead,
                        const std::vector<std::string>& claimed_lead_ids) {
  std::unordered_map<std::string_view, std::size_t> position;
  position.reserve(claimed_lead_ids.size());
  for (std::size_t i = 0; i < claimed_lead_ids.size(); ++i) position.try_emplace(claimed_lead_ids[i], i);
  std::vector<std::pair<std::size_t, std::size_t>> places;  // (place, index in leads)
  places.reserve(leads.size());
  for (std::size_t i = 0; i < leads.size(); ++i)
    places.emplace_back(position.at(claimed_id_by_lead.at(leads[i].id)), i);
  std::ranges::sort(places);
  // Slot k takes the lead at from[k]; each cycle of that permutation is followed once.
  std::vector<std::size_t> from(leads.size());
  for (std::size_t k = 0; k < places.size(); ++k) from[k] = places[k].second;
  for (std::size_t start = 0; start < from.size(); ++start) {
    if (from[start] == start) continue;
    models::Lead held = std::move(leads[start]);
    std::size_t k = start;
    while (from[k] != start) {
      const std::size_t next = from[k];
      leads[k] = std::move(leads[next]);
      from[k] = k;
      k = next;
    }
    leads[k] = std::move(held);
    from[k] = k;
  }
}

}  // namespace

void emit_progress(app::AppHandle* handle, ExportProgress progress) {
  if (handle) handle->emit(kProgressEvent, progress.to_json());
}

std::unordered_map<std::int64_t, std::string> predict_genders(app::AppHandle* handle, const app::AppState& state,
                                                              const std::vector<models::Lead>& leads,
                                                              bool noting_first_name) {
  std::unordered_map<std::int64_t, std::string> gender_by_lead;
  std::unordered_map<std::string, std::optional<std::string>> by_name;
  for (std::size_t i = 0; i < leads.size(); ++i) {
    const auto& lead = leads[i];
    auto first = noting_first_name ? commands::extract_first_name(lead) : data::extract_first_name(lead);
    if (!first) continue;
    emit_progress(handle, {i + 1, leads.size(), "Predicting gender: " + *first, "gender"});
    auto known = by_name.find(*first);
    if (known == by_name.end()) {
      std::optional<std::string> gender;
      if (state.gender_db)
        if (auto predicted = state.gender_db->predict_gender(*first, *state.app_db); predicted && *predicted)
          gender = **predicted;
      known = by_name.emplace(*first, std::move(gender)).first;
    }
    if (known->second) gender_by_lead.emplace(lead.id, *known->second);
  }
  return gender_by_lead;
}

std::expected<ExportData, std::string> gather_export_data(app::AppHandle* handle, const app::AppState& state,
                                                          std::string_view tenant_id,
                                                          const std::vector<std::string>& claimed_lead_ids) {
  if (claimed_lead_ids.empty()) return std::unexpected(std::string("No leads to export"));
  emit_progress(handle, {0, claimed_lead_ids.size(), "Fetching lead records...", "fetching"});

  auto claimed = claims::get_claimed_leads_by_ids(*state.app_db, tenant_id, claimed_lead_ids);
  if (!claimed) return std::unexpected(claimed.error().text());
  ExportData data;
  for (const auto& claim : *claimed) {
    data.enriched_by_claimed.emplace(claim.id, claim.enriched);
    data.validated_by_claimed.emplace(claim.id, claim.validated);
    data.claimed_id_by_lead.emplace(claim.lead_id, claim.id);
  }
  data.claimed = std::move(*claimed);

  // A lead claimed twice is read once.
  std::vector<std::int64_t> lead_ids;
  lead_ids.reserve(data.claimed_id_by_lead.size());
  for (const auto& [lead_id, claimed_id] : data.claimed_id_by_lead) lead_ids.push_back(lead_id);
  auto records = read_court_records(*state.leads_db, lead_ids, [&](std::size_t found) {
    if (found) emit_progress(handle, {0, found, "Fetching charges and details...", "fetching"});
  });
  if (!records) return std::unexpected(records.error());
  if (records->leads.empty()) return std::unexpected(std::string("No leads found"));
  data.leads = std::move(records->leads);
  order_like_request(data.leads, data.claimed_id_by_lead, claimed_lead_ids);
  data.charges_by_lead = std::move(records->charges_by_lead);
  data.judge_names = std::move(records->judge_names);
  return data;
}

std::expected<ExportData, std::string> fetch_export_data(app::AppHandle* handle, const app::AppState& state,
                                                         std::string_view tenant_id,
                                                         const std::vector<std::string>& claimed_lead_ids) {
  auto data = gather_export_data(handle, state, tenant_id, claimed_lead_ids);
  if (!data) return data;
  emit_progress(handle, {0, data->leads.size(), "Predicting genders...", "gender"});
  data->gender_by_lead = predict_genders(handle, state, data->leads, false);
  return data;
}

}  // namespace exports
