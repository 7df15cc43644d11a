/*
 * Writes a lead's charges, calendar events and docket entries as JSON objects, one key per field
 * under the field's own name. Every key is assigned whether or not its value is present: optional
 * fields pass through core::nullable, while ids, required texts and flags are written as they
 * stand.
 */
#include "models/lead_details.hpp"

namespace models {

using core::nullable;

// Twelve keys, one per field. A charge with no sequence number or severity rank still carries
// those keys, so a reader can expect the same key set on every charge.
core::Json Charge::to_json() const {
  core::Json j = core::Json::object();
  j["id"] = id;
  j["lead_id"] = lead_id;
  j["sequence_number"] = nullable(sequence_number);
  j["statute"] = nullable(statute);
  j["grade"] = nullable(grade);
  j["description"] = description;
  j["offense_date"] = nullable(offense_date);
  j["disposition"] = nullable(disposition);
  j["disposition_date"] = nullable(disposition_date);
  j["is_lead_charge"] = is_lead_charge;
  j["severity_rank"] = nullable(severity_rank);
  j["is_felony"] = is_felony;
  return j;
}

core::Json CalendarEvent::to_json() const {
  core::Json j = core::Json::object();
  j["id"] = id;
  j["lead_id"] = lead_id;
  j["event_type"] = event_type;
  j["event_date"] = event_date;
  j["event_time"] = nullable(event_time);
  j["location"] = nullable(location);
  j["judge_name"] = nullable(judge_name);
  j["status"] = nullable(status);
  return j;
}

core::Json DocketEntry::to_json() const {
  core::Json j = core::Json::object();
  j["id"] = id;
  j["lead_id"] = lead_id;
  j["filed_date"] = filed_date;
  j["entry_text"] = entry_text;
  j["filer"] = nullable(filer);
  j["applies_to"] = nullable(applies_to);
  return j;
}

}  // namespace models
