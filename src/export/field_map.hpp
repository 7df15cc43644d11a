// The named text values of one exported row that export rules read, and the form of a rule's
// field name that finds them. Pure functions; safe from any thread.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace exports {

// Key to value; iterated in key order (the order in which templates are filled).
using FieldMap = std::map<std::string, std::string, std::less<>>;

// A field name as keys are written: trimmed, fully lower-cased, " " and "-" made "_", so
// "Claim Amount", " claim-amount " and "CLAIM_AMOUNT" all give "claim_amount".
std::string normalize_field_name(std::string_view name);

}  // namespace exports
