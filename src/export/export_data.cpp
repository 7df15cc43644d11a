#include "export/export_data.hpp"

#include <algorithm>
#include <optional>

#include "app/app_handle.hpp"
#include "app/app_state.hpp"
#include "claims/store.hpp"
#include "db/app_database.hpp"
#include "export/first_name.hpp"
#include "gender/gender_database.hpp"
#include "leads/leads_database.hpp"

namespace exports {
namespace {

constexpr std::string_view kProgressEvent = "export:progress";

// The leads in the order of their claimed leads' ids in `claimed_lead_ids`.
void order_like_request(std::vector<models::Lead>& leads, const ClaimedIdByLead& claimed_id_by_lead,
                        const std::vector<std::string>& claimed_lead_ids) {
  std::unordered_map<std::string_view, std::size_t> position;
  for (std::size_t i = 0; i < claimed_lead_ids.size(); ++i) position.try_emplace(claimed_lead_ids[i], i);
  auto rank = [&](const models::Lead& lead) { return position.at(claimed_id_by_lead.at(lead.id)); };
  std::ranges::stable_sort(leads, {}, rank);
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
  std::vector<std::int64_t> lead_ids;
  lead_ids.reserve(claimed->size());
  for (const auto& claim : *claimed) {
    data.enriched_by_claimed.emplace(claim.id, claim.enriched);
    data.validated_by_claimed.emplace(claim.id, claim.validated);
    data.claimed_id_by_lead.emplace(claim.lead_id, claim.id);
    lead_ids.push_back(claim.lead_id);
  }
  data.claimed = std::move(*claimed);

  auto leads = state.leads_db->get_leads_by_ids(lead_ids);
  if (!leads) return std::unexpected(leads.error().text());
  if (leads->empty()) return std::unexpected(std::string("No leads found"));
  data.leads = std::move(*leads);
  order_like_request(data.leads, data.claimed_id_by_lead, claimed_lead_ids);

  const std::size_t n = data.leads.size();
  emit_progress(handle, {0, n, "Fetching charges and details...", "fetching"});
  std::vector<std::int64_t> ids, judge_ids;
  ids.reserve(n);
  for (const auto& lead : data.leads) {
    ids.push_back(lead.id);
    if (lead.judge_id) judge_ids.push_back(*lead.judge_id);
  }
  if (auto charges = state.leads_db->get_charges_by_lead(ids)) data.charges_by_lead = std::move(*charges);
  if (auto judges = state.leads_db->get_judge_names(judge_ids))
    data.judge_names.insert(judges->begin(), judges->end());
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
