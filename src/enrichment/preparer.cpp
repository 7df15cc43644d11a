/*
 * Splits a batch's claimed leads into lookup tasks and skips. Already-enriched leads are skipped
 * without a read. The rest are looked up in one court-record read, and each then becomes a task or
 * a skip with its reason.
 */
#include "enrichment/preparer.hpp"

#include "enrichment/batch_start.hpp"
#include "enrichment/service_requests.hpp"

namespace enrichment {

std::expected<PreparedEnrichment, std::string> prepare_tasks(const std::vector<models::ClaimedLead>& claimed,
                                                            const leads::LeadsDatabase& leads_db,
                                                            const std::string& provider) {
  PreparedEnrichment prepared;
  std::vector<const models::ClaimedLead*> open;
  std::vector<std::int64_t> lead_ids;
  for (const auto& lead : claimed) {
    // These skips carry no lead_id; the later skips do.
    if (lead.enriched) {
      prepared.skipped.push_back({{.claimed_lead_id = lead.id}, outcome::Skipped{"Already enriched"}});
      continue;
    }
    open.push_back(&lead);
    lead_ids.push_back(lead.lead_id);
  }
  // One read covers all open leads; if it fails, no task or skip is returned at all.
  auto records = read_court_records(leads_db, lead_ids);
  if (!records) return std::unexpected(records.error());

  for (const models::ClaimedLead* lead : open) {
    auto skip = [&](const char* reason) {
      // The pointers in open point into claimed, which is not changed during the call, so they
      // stay valid.
      prepared.skipped.push_back({{.claimed_lead_id = lead->id, .lead_id = lead->lead_id}, outcome::Skipped{reason}});
    };
    const auto record = records->find(lead->lead_id);
    if (record == records->end()) {
      skip("Lead not found");
      continue;
    }
    auto request = enrichment_request_for(record->second, provider);
    if (!request) {
      // Any refusal other than NoName gives "No defendant_id".
      skip(request.error() == EnrichmentRefusal::NoName ? "No defendant name" : "No defendant_id");
      continue;
    }
    prepared.tasks.push_back({.claimed_lead_id = lead->id,
                              .name = std::move(request->name),
                              .state = std::move(request->state),
                              .zip = std::move(request->zip),
                              .provider = std::move(request->provider),
                              .lead_id = lead->lead_id,
                              .defendant_id = request->defendant_id});
  }
  return prepared;
}

}  // namespace enrichment
