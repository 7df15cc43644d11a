/*
 * Validates the defendant address of a claimed lead, either from the validation already stored on
 * the court record or by one call to the validation service; the bulk form handles a list one lead
 * at a time. validate_address checks the editor's claim, then enrichment, then the court record,
 * then quota room, and only then picks the stored or the service path. validation_request_for
 * builds the address that is sent. meter_and_mark records one usage event and marks the claim
 * validated whenever a result counts. validate_addresses_bulk wraps validate_address and turns
 * each outcome into one item.
 */
#include "validation/validate_address.hpp"

#include "claims/store.hpp"
#include "enrichment/claimed_target.hpp"
#include "enrichment/quota.hpp"
#include "validation/api.hpp"

namespace validation {
namespace {

// Both texts contain "limit reached", the substring validate_addresses_bulk searches for to end a
// run on a quota refusal; rewording them breaks that check.
constexpr enrichment::LimitTexts kLimits{
    "Daily validation limit reached ({}/{}). Limit resets at midnight UTC.",
    "Monthly validation limit reached ({}/{}). Please upgrade your plan."};

// The lead's own value when present (even empty), else the docket's; absent or empty fails.
std::expected<std::string, std::string> chosen(const std::optional<std::string>& own,
                                               const std::optional<std::string>& docket, const char* missing) {
  // Presence, not content, decides the choice. With own = "" and docket = "Austin", the empty own
  // value is picked and the call fails rather than falling back to the docket.
  const std::optional<std::string>& value = own ? own : docket;
  if (!value || value->empty()) return std::unexpected(std::string(missing));
  return *value;
}

// Meters one validation (a failure to meter is not reported) and marks the lead validated.
std::expected<void, std::string> meter_and_mark(const db::AppDatabase& db, const std::string& tenant_id,
                                                const std::string& user_id, const std::string& claimed_lead_id) {
  (void)db.record_usage_event(tenant_id, user_id, db::usage_event::kAddressValidation, 1);
  // Usage is recorded before the mark is attempted, so a failed mark still leaves the event
  // counted.
  auto marked = claims::mark_claimed_lead_validated(db, tenant_id, claimed_lead_id);
  if (!marked) return std::unexpected("Failed to update validation status: " + marked.error().text());
  return {};
}

ValidationResult from_stored(const models::Lead& lead) {
  // An absent deliverability flag counts as false, so such a result reads "undeliverable".
  const bool deliverable = lead.defendant_address_deliverable.value_or(false);
  return {.success = true,
          .validated = true,
          .deliverable = deliverable,
          .status = deliverable ? "deliverable" : "undeliverable",
          .validated_street = lead.defendant_validated_street,
          .validated_city = lead.defendant_validated_city,
          .validated_state = lead.defendant_validated_state,
          .validated_zip = lead.defendant_validated_zip,
          .validated_zip4 = lead.defendant_validated_zip4,
          .message = "Address validation retrieved from cache"};
}

ValidationResult from_service(models::ValidationResponse inner, bool validated) {
  const bool deliverable = models::is_deliverable_status(inner.status);
  // Only the error status makes success false; any other word, deliverable or not, is a completed
  // validation.
  const bool success = inner.status != models::kValidationError;
  return {success,
          validated,
          deliverable,
          std::move(inner.status),
          std::move(inner.validated_street),
          std::move(inner.validated_city),
          std::move(inner.validated_state),
          std::move(inner.validated_zip),
          std::move(inner.validated_zip4),
          std::move(inner.delivery_point),
          std::move(inner.message)};
}

}  // namespace

std::expected<enrichment::ValidationRequest, std::string> validation_request_for(const models::Lead& lead) {
  // The street must come from the lead itself, with no docket fallback. City, state and ZIP are
  // checked in that order, so the first missing one supplies the error text.
  if (!lead.defendant_street || lead.defendant_street->empty())
    return std::unexpected(std::string("No street address available for validation. Lead must be enriched first."));
  auto city = chosen(lead.defendant_city, lead.defendant_docket_city, "No city available for validation");
  if (!city) return std::unexpected(city.error());
  auto state = chosen(lead.defendant_state, lead.defendant_docket_state, "No state available for validation");
  if (!state) return std::unexpected(state.error());
  auto zip = chosen(lead.defendant_zip, lead.defendant_docket_zip, "No ZIP code available for validation");
  if (!zip) return std::unexpected(zip.error());
  return enrichment::ValidationRequest{lead.defendant_id, *lead.defendant_street, std::move(*city),
                                       std::move(*state), std::move(*zip)};
}

std::expected<ValidationResult, std::string> validate_address(const db::AppDatabase& db,
                                                              const leads::LeadsDatabase& leads_db,
                                                              const std::string& claimed_lead_id) {
  auto target = enrichment::editor_claimed_lead(db, claimed_lead_id);
  if (!target) return std::unexpected(target.error());
  const std::string& user_id = target->user_id;
  const std::string& tenant_id = target->tenant_id;
  if (!target->claimed.enriched)
    return std::unexpected(std::string("Lead must be enriched before validation. Please enrich the lead first."));
  auto found = enrichment::court_record(leads_db, target->claimed.lead_id);
  if (!found) return std::unexpected(found.error());
  const models::Lead& lead = *found;
  // Quota is checked before the stored-validation branch. A tenant at its limit is therefore
  // refused even when no service call would be made, and a stored result is billed like a fresh
  // one.
  if (auto room = enrichment::check_single_limits(db, tenant_id, db::usage_event::kAddressValidation, kLimits); !room)
    return std::unexpected(room.error());

  if (lead.defendant_address_validated.value_or(false)) {
    if (auto done = meter_and_mark(db, tenant_id, user_id, claimed_lead_id); !done)
      return std::unexpected(done.error());
    return from_stored(lead);
  }

  auto request = validation_request_for(lead);
  if (!request) return std::unexpected(request.error());
  auto api = ValidationApi::create();
  if (!api) return std::unexpected(api.error());
  auto inner = api->validate(request->person_id, std::move(request->street), std::move(request->city),
                             std::move(request->state), std::move(request->zip));
  // A failed exchange or settings problem comes back as an error text. The service answering with
  // the error status is not an error here and is handled on the next line.
  if (!inner) return std::unexpected(inner.error());
  // An address the service could not validate is no validation: not billed, lead left open.
  if (inner->status == models::kValidationError) return from_service(std::move(*inner), false);
  if (auto done = meter_and_mark(db, tenant_id, user_id, claimed_lead_id); !done)
    return std::unexpected(done.error());
  return from_service(std::move(*inner), true);
}

BulkValidationResult validate_addresses_bulk(const db::AppDatabase& db, const leads::LeadsDatabase& leads_db,
                                             const std::vector<std::string>& claimed_lead_ids) {
  BulkValidationResult result{.total = static_cast<std::int32_t>(claimed_lead_ids.size())};
  for (const std::string& id : claimed_lead_ids) {
    auto answer = validate_address(db, leads_db, id);
    // There are three outcomes: a completed validation; an answer the service could not complete,
    // which becomes a failed item with its own status and message; or an error text.
    if (answer && answer->success) {
      result.add_validated(id, answer->deliverable, answer->status, answer->message);
    } else if (answer) {
      result.add_failed(id, answer->status, answer->message);
    } else if (answer.error().find("limit reached") != std::string::npos) {
      result.add_failed(id, "quota_exceeded", answer.error());
      break;
    } else {
      result.add_failed(id, "error", answer.error());
    }
  }
  return result;
}

}  // namespace validation
