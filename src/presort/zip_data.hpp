// The fixed table from the first three digits of a ZIP Code to the Automated Area
// Distribution Center that processes its mail, and the two lookups the presort makes in it.
// Built once on first use (a thread-safe static); read-only and lock-free afterwards.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>

namespace presort::zip_data {

struct AadcFacility {
  std::string_view code;   // three digits, one of the facility's own prefixes
  std::string_view name;   // capital letters
  std::string_view state;  // two capital letters
};

// Prefix (three characters, leading zeros kept) to its facility; 406 prefixes.
const std::unordered_map<std::string_view, const AadcFacility*>& ZIP3_TO_AADC();

// The prefix of a ZIP text: its first three characters, or all of it when shorter.
std::string_view zip3_prefix(std::string_view zip);

// The facility's code for the ZIP's prefix, or the prefix itself when the table lacks it.
std::string get_aadc_code(std::string_view zip);
// "<name> <state>" of the ZIP's facility, or "UNKNOWN AADC".
std::string get_aadc_name(std::string_view zip);

}  // namespace presort::zip_data
