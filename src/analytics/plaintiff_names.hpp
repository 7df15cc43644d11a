// The cleaning of plaintiff names for the top plaintiffs: variants of one name merged,
// government plaintiffs told apart, names shown in title case. Pure functions; safe from
// any thread. Case mappings are Unicode's full ones.
#pragma once

#include <string>
#include <string_view>

namespace analytics {

// Upper case; ",", ".", ";", ":" and "-" as spaces; the business suffixes (" LLC", " INC",
// " CORP", ...) cut off the end and out of the middle; single spaces, none at the ends.
std::string normalize_name(std::string_view name);

// False for an empty name and for one that holds a government marker ("COMMONWEALTH",
// "CITY OF", "USA", ...) as whole words, in any letter case: "USA Bank" is a government
// plaintiff, "Busan Trading" is not.
bool is_valid_plaintiff(std::string_view name);

// Each whitespace-separated word with its first character upper-cased and the rest
// lower-cased, joined by single spaces.
std::string title_case(std::string_view name);

}  // namespace analytics
