// The 20 columns of the lead export (court-record leads claimed on the way): its header and
// its lines, with the tenant's custom columns after them. Pure functions; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "models/lead.hpp"

namespace exports {

// The 20 names, then each custom name escaped, joined by ",".
std::string build_lead_export_header(const std::vector<std::string>& custom_columns);

// One line (no line end) appended to `out`: the docket's address, never the contact
// details, the lead's own primary charge, the claim amount unescaped, the custom values.
void append_lead_export_line(std::string& out, const models::Lead& lead, const std::optional<std::string>& gender,
                             const std::vector<std::string>& custom_values);

}  // namespace exports
