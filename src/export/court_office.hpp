// The court office of a lead as exports show it: the office code alone, without the judge's
// name, titles or a trailing name. Pure function; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace exports {

// "MDJ-05-2-01-SMITH" gives "MDJ-05-2-01"; "Court 05-2-01 - Smith" with judge "John Smith"
// gives "Court 05-2-01"; "District Court 12-3-04, Honorable Jane Doe" gives "District Court 12-3-04".
std::string clean_court_office(std::string_view court_office, const std::optional<std::string>& judge);

}  // namespace exports
