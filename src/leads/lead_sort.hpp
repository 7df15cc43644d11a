// The fixed sort table of lead pages: the only texts a sort key or direction from the
// interface can put into a statement. Pure functions; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace leads {

// The default order's expression.
inline constexpr std::string_view kFilingDate = "l.filing_date";

// The ORDER BY expression of `sort_by`, compared exactly: "county", "case_type",
// "claim_amount", "next_hearing_date" (the latest dated hearing, as the lead shows it);
// anything else, or none, the filing date.
std::string_view sort_expression(const std::optional<std::string>& sort_by);

// "ASC" for exactly "asc" or "ASC"; "DESC" for anything else or none.
std::string_view sort_direction(const std::optional<std::string>& sort_order);

}  // namespace leads
