#include "models/claimed_lead.hpp"

namespace models {

using core::nullable;

core::Json ClaimedLead::to_json() const {
  core::Json j = core::Json::object();
  j["id"] = id;
  j["tenant_id"] = tenant_id;
  j["user_id"] = user_id;
  j["lead_id"] = lead_id;
  j["docket_number"] = docket_number;
  j["claimed_at"] = claimed_at;
  j["notes"] = nullable(notes);
  j["enriched"] = enriched;
  j["enriched_at"] = nullable(enriched_at);
  j["exported"] = exported;
  j["exported_at"] = nullable(exported_at);
  j["validated"] = validated;
  j["validated_at"] = nullable(validated_at);
  j["mailed"] = mailed;
  j["mailed_at"] = nullable(mailed_at);
  j["emailed"] = emailed;
  j["emailed_at"] = nullable(emailed_at);
  j["texted"] = texted;
  j["texted_at"] = nullable(texted_at);
  j["responded"] = responded;
  j["responded_at"] = nullable(responded_at);
  j["hired"] = hired;
  j["hired_at"] = nullable(hired_at);
  return j;
}

core::Json ClaimedLeadWithLead::to_json() const {
  core::Json j = claimed_lead.to_json();
  j["lead"] = lead_or_null(lead);
  return j;
}

core::Json ClaimedLeadDetails::to_json() const {
  core::Json j = claimed_lead.to_json();
  j["lead"] = lead_or_null(lead);
  j["charges"] = core::json_array(charges);
  j["events"] = core::json_array(events);
  return j;
}

}  // namespace models
