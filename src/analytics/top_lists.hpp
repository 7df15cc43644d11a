// The two ranked lists over the filtered leads: the most frequent charges by statute
// (counted per charge, ranked by the database) and the plaintiffs filing most often in
// civil and landlord/tenant cases (counted per raw name, then cleaned, merged and ranked
// here). Safe from any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analytics/cached.hpp"
#include "analytics/court_query.hpp"
#include "analytics/filters.hpp"

namespace analytics {

Statement top_charges_statement(const AnalyticsFilters& filters, std::int32_t limit);
// `case_type` exactly "Civil" or "Landlord/Tenant" narrows to that type; anything else, or
// none, takes both. The type is one of those fixed texts, never a parameter.
Statement plaintiff_counts_statement(const AnalyticsFilters& filters, const std::optional<std::string>& case_type);

// At most `limit` statutes, labelled by description, else code. A negative limit is the
// database's error.
Outcome<std::vector<ChartDataPoint>> get_top_charges(const Sources& sources, const AnalyticsFilters& filters,
                                                     std::int32_t limit);
// The merged plaintiffs in title case, largest total first (ties in no set order), the first
// `limit` of them (all for a negative limit); government plaintiffs are left out.
Outcome<std::vector<ChartDataPoint>> get_top_plaintiffs(const Sources& sources, const AnalyticsFilters& filters,
                                                        std::int32_t limit, const std::optional<std::string>& case_type);

}  // namespace analytics
