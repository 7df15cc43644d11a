/*
 * Enriches claimed leads by sending the defendant's details to the enrichment service. enrich_lead
 * handles one lead: it runs the editor and lead lookups, the quota check, the request build,
 * reading the settings and the service call. Only a "found" answer is metered and marks the lead
 * as enriched. enrich_leads_bulk checks the quota once, then handles each id in turn, recording
 * every outcome in the result without stopping. The two paths build their own failure texts from
 * the same ExchangeFailure stages.
 */
#include "enrichment/enrich_lead.hpp"

#include "auth/editor_access.hpp"
#include "claims/store.hpp"
#include "core/text_excerpt.hpp"
#include "enrichment/claimed_target.hpp"
#include "enrichment/quota.hpp"
#include "enrichment/service_client.hpp"
#include "enrichment/service_settings.hpp"

namespace enrichment {
namespace {

// Each pair of {} placeholders takes the usage and the limit of that period.
constexpr LimitTexts kLimits{
    "Daily enrichment limit reached ({}/{}). Limit resets at midnight UTC.",
    "Monthly enrichment limit reached ({}/{}). Please upgrade your plan for more enrichments."};

std::string single_failure_text(const ExchangeFailure& failure) {
  switch (failure.stage) {
    case ExchangeStage::Send: return "Failed to call enrichment API: " + failure.text;
    case ExchangeStage::Read: return "Failed to read enrichment response: " + failure.text;
    case ExchangeStage::Status:
      // The status and parse texts include shortened excerpts of the service's reply.
      return "Enrichment API error (" + service_status_text(failure.status) + "): " + core::excerpt(failure.reply);
    case ExchangeStage::Parse: return "Failed to parse enrichment response: " + core::excerpt(failure.text) + " - " +
                                   core::excerpt(failure.reply);
  }
  // This is reached only for a stage value outside the enum.
  return failure.text;
}

std::string bulk_failure_text(const ExchangeFailure& failure) {
  switch (failure.stage) {
    case ExchangeStage::Send: return "API error: " + failure.text;
    case ExchangeStage::Read: return "Response error: " + failure.text;
    // The bulk texts leave out the reply body, so each item's message stays short.
    case ExchangeStage::Status: return "API error: " + service_status_text(failure.status);
    case ExchangeStage::Parse: return "Parse error: " + failure.text;
  }
  return failure.text;
}

// A found lookup is metered (a failure to meter is not reported) and then marked.
claims::StoreResult<void> meter_and_mark(const db::AppDatabase& db, const std::string& tenant_id,
                                     const std::string& user_id, const std::string& claimed_lead_id) {
  (void)db.record_usage_event(tenant_id, user_id, db::usage_event::kEnrichment, 1);
  // The metering result is discarded, so only a failure to mark reaches the caller.
  return claims::mark_claimed_lead_enriched(db, tenant_id, claimed_lead_id);
}

}  // namespace

std::expected<EnrichmentResult, std::string> enrich_lead(const db::AppDatabase& db, const leads::LeadsDatabase& leads_db,
                                                         const std::string& claimed_lead_id,
                                                         const std::optional<std::string>& provider) {
  auto target = editor_claimed_lead(db, claimed_lead_id);
  if (!target) return std::unexpected(target.error());
  const std::string& user_id = target->user_id;
  const std::string& tenant_id = target->tenant_id;
  // An enriched lead returns success before the quota check and the service call, so it is neither
  // charged nor looked up again.
  if (target->claimed.enriched)
    return EnrichmentResult{.success = true, .enriched = true, .message = "Lead already enriched"};

  if (auto room = check_single_limits(db, tenant_id, db::usage_event::kEnrichment, kLimits); !room)
    return std::unexpected(room.error());
  auto lead = court_record(leads_db, target->claimed.lead_id);
  if (!lead) return std::unexpected(lead.error());
  // The request is built before the settings are read, so a lead without a name or defendant_id
  // fails even when the service is not configured.
  auto request = enrichment_request_for(*lead, provider.value_or(std::string(kDefaultProvider)));
  if (!request)
    return std::unexpected(std::string(request.error() == EnrichmentRefusal::NoName
                                           ? "No defendant name available for enrichment"
                                           : "No defendant_id available for enrichment"));
  auto settings = enrichment_settings();
  if (!settings) return std::unexpected(settings.error());

  // A new client is made for this single call.
  auto found = ServiceClient().enrich(*settings, *request);
  if (!found) return std::unexpected(single_failure_text(found.error()));
  // A lookup that found nothing is no enrichment: not billed, and the lead stays open.
  if (found->status != models::kEnrichmentFound)
    return EnrichmentResult{.success = false,
                            .enriched = false,
                            .message = found->message.value_or("Enrichment status: " + found->status)};

  if (auto marked = meter_and_mark(db, tenant_id, user_id, claimed_lead_id); !marked)
    return std::unexpected("Failed to update enriched status: " + marked.error().text());
  // The values go in by position: success, enriched, street, city, state, zip, phone, email,
  // message.
  return EnrichmentResult{true,           true,           std::move(found->street), std::move(found->city),
                          std::move(found->state), std::move(found->zip), std::move(found->phone),
                          std::move(found->email), "Lead enriched successfully"};
}

std::expected<BulkEnrichmentResult, std::string> enrich_leads_bulk(const db::AppDatabase& db,
                                                                   const leads::LeadsDatabase& leads_db,
                                                                   const std::vector<std::string>& claimed_lead_ids,
                                                                   const std::optional<std::string>& provider) {
  auto current = auth::get_current_editor_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  const std::string& user_id = current->first.id;
  const std::string& tenant_id = current->second.id;
  const std::string source = provider.value_or(std::string(kDefaultProvider));

  // total is the number of ids given, duplicates included.
  BulkEnrichmentResult result{.total = static_cast<std::int32_t>(claimed_lead_ids.size())};
  auto checks = check_both_periods(db, tenant_id, db::usage_event::kEnrichment);
  if (!checks) return std::unexpected(checks.error());
  const std::optional<std::int32_t> allowance = checks->allowance();
  // No room at all fails the whole call. Otherwise the allowance is fixed here, before the loop.
  if (allowance == 0) return std::unexpected("Enrichment quota exhausted. " + checks->usage_text());
  auto settings = enrichment_settings();
  if (!settings) return std::unexpected(settings.error());
  const ServiceClient client;

  for (std::size_t position = 0; position < claimed_lead_ids.size(); ++position) {
    const std::string& id = claimed_lead_ids[position];
    // Every id counts against the allowance, whatever its outcome. With allowance 2 and ids a, b,
    // c, id c gets "Quota limit reached" even if a was already enriched.
    if (allowance && position >= static_cast<std::size_t>(*allowance)) {
      result.add(id, false, "Quota limit reached");
      continue;
    }
    // Each lookup failure adds a failed item and the loop goes on, so one bad id does not stop the
    // others.
    auto claimed = claims::get_claimed_lead_by_id(db, tenant_id, id);
    if (!claimed) {
      result.add(id, false, "Error: " + claimed.error().text());
      continue;
    }
    if (!*claimed) {
      result.add(id, false, "Claimed lead not found");
      continue;
    }
    if ((*claimed)->enriched) {
      result.add(id, true, "Already enriched");
      continue;
    }
    auto lead = leads_db.get_lead_by_id((*claimed)->lead_id);
    if (!lead || !*lead) {
      // A missing court record and a read error share this branch and differ only in the message.
      result.add(id, false, lead ? "Lead not found" : "Error: " + lead.error().text());
      continue;
    }
    auto request = enrichment_request_for(**lead, source);
    if (!request) {
      result.add(id, false, request.error() == EnrichmentRefusal::NoName ? "No defendant name" : "No defendant_id");
      continue;
    }
    auto found = client.enrich(*settings, *request);
    if (!found) {
      result.add(id, false, bulk_failure_text(found.error()));
    } else if (found->status != models::kEnrichmentFound) {
      // A lookup that found nothing is not metered and leaves the lead open.
      result.add(id, false, found->message.value_or("Not found"));
    } else {
      // A failure to mark is not reported: the item tells of the lookup.
      (void)meter_and_mark(db, tenant_id, user_id, id);
      result.add(id, true, "Enriched successfully");
    }
  }
  // result holds one item per id, in the order the ids were given.
  return result;
}

}  // namespace enrichment
