// The values of an exported row that both the CSV columns and the export rules show: names,
// charges, the enriched ZIP code, deliverability and the claim amount. Pure functions.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "export/standard_row_data.hpp"
#include "models/lead_details.hpp"

namespace exports {

// "first last" when both are present, else the one present, else empty (parts as stored).
std::string full_name(const std::optional<std::string>& first, const std::optional<std::string>& last);

// "statute (grade) - description", "statute - description" or the description alone.
std::string charge_line(const models::Charge& charge);

// The description of the first charge; empty without charges.
std::string primary_charge(const StandardRowData& row);
// The statute of every charge that has one, joined by "; ".
std::string charge_codes(const StandardRowData& row);
// The charge line of every charge, joined by "; ".
std::string all_charges(const StandardRowData& row);

// The part of a ZIP code before its first "-".
std::string zip5(const std::optional<std::string>& zip);

// "Yes" or "No" for a validated row's deliverability (unknown counts as no).
std::string deliverable_text(const models::Lead& lead);

// The claim amount, stored in cents, as dollars with two decimals (480900 gives "4809.00"), the
// unit the interface shows and the rules' fee clamps use; empty when absent.
std::string claim_amount_text(const std::optional<double>& cents);

// The stored text, or the empty text when absent.
inline std::string_view text_view(const std::optional<std::string>& value) {
  return value ? std::string_view(*value) : std::string_view();
}

inline std::string yes_no(bool value) { return value ? "Yes" : "No"; }

}  // namespace exports
