/*
 * Writes claimed leads to JSON. All three forms start from one builder of the claim's 23 keys. The
 * joined forms therefore flatten those keys at top level and append `lead`, and for details also
 * `charges` and `events`, after them.
 */
#include "models/claimed_lead.hpp"

namespace models {

using core::nullable;

namespace {

// The claim's own fields, with room for `extra` more after them.
core::Fields claim_fields(const ClaimedLead& c, std::size_t extra) {
  // Sized for 23 keys plus `extra`: the list form passes 1 for `lead`, the details form 3 for
  // `lead`, `charges` and `events`, and the bare claim 0.
  core::Fields fields(23 + extra);
  fields
      .add("id", c.id)
      .add("tenant_id", c.tenant_id)
      .add("user_id", c.user_id)
      .add("lead_id", c.lead_id)
      .add("docket_number", c.docket_number)
      .add("claimed_at", c.claimed_at)
      .add("notes", nullable(c.notes))
      .add("enriched", c.enriched)
      .add("enriched_at", nullable(c.enriched_at))
      .add("exported", c.exported)
      .add("exported_at", nullable(c.exported_at))
      .add("validated", c.validated)
      .add("validated_at", nullable(c.validated_at))
      .add("mailed", c.mailed)
      .add("mailed_at", nullable(c.mailed_at))
      .add("emailed", c.emailed)
      .add("emailed_at", nullable(c.emailed_at))
      .add("texted", c.texted)
      .add("texted_at", nullable(c.texted_at))
      .add("responded", c.responded)
      .add("responded_at", nullable(c.responded_at))
      .add("hired", c.hired)
      .add("hired_at", nullable(c.hired_at));
  return fields;
}

}  // namespace

core::Json ClaimedLead::to_json() const { return claim_fields(*this, 0).done(); }

core::Json ClaimedLeadWithLead::to_json() const {
  // lead_or_null gives the `lead` key a value even when the court record is gone.
  return claim_fields(claimed_lead, 1).add("lead", lead_or_null(lead)).done();
}

core::Json ClaimedLeadDetails::to_json() const {
  return claim_fields(claimed_lead, 3)
      .add("lead", lead_or_null(lead))
      .add("charges", core::json_array(charges))
      .add("events", core::json_array(events))
      .done();
}

}  // namespace models
