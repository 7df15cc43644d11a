// The "lead_exported" webhook item of one exported lead. Pure functions; safe from any thread.
#pragma once

#include <string>
#include <vector>

#include "models/lead.hpp"
#include "webhooks/event_data.hpp"

namespace exports {

// The lead's item with null custom fields; the defendant's street, city, state, zip, phone
// and e-mail only when `is_enriched`, the plaintiff's phone and e-mail never.
webhooks::ExportedLead build_exported_lead(const models::Lead& lead, bool is_enriched);

// The item's custom fields: each column name with the line's value for it, paired in order.
// With no columns they stay null.
void set_custom_fields(webhooks::ExportedLead& item, const std::vector<std::string>& columns,
                       const std::vector<std::string>& values);

}  // namespace exports
