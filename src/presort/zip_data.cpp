/*
 * Builds, once, a hash map from every three-digit ZIP prefix covered by a fixed list of facility
 * ranges to that range's facility, and answers code and name lookups through it. Each range is
 * expanded into single prefixes. The keys are views into a static array of all 1000 prefix texts,
 * and the values point into the constexpr range list, so the map owns no text itself. Both lookups
 * share find, which takes the first three characters of the ZIP and returns null when that prefix
 * is not in the map.
 */
#include "presort/zip_data.hpp"

#include <fmt/format.h>

#include <array>

namespace presort::zip_data {
namespace {

struct FacilityRange {
  AadcFacility facility;
  int first;  // inclusive prefix range, as numbers
  int last;
};

// In the order the table is published; some ranges (Baltimore, Charleston) start below the code.
constexpr std::array<FacilityRange, 39> kFacilities = {{
    {{"150", "PITTSBURGH", "PA"}, 150, 162},
    {{"163", "JOHNSTOWN", "PA"}, 163, 168},
    {{"169", "HARRISBURG", "PA"}, 169, 179},
    {{"180", "LEHIGH VALLEY", "PA"}, 180, 189},
    {{"190", "PHILADELPHIA", "PA"}, 190, 196},
    {{"070", "NEWARK", "NJ"}, 70, 79},
    {{"080", "SOUTH JERSEY", "NJ"}, 80, 89},
    {{"100", "NEW YORK", "NY"}, 100, 109},
    {{"110", "QUEENS", "NY"}, 110, 119},
    {{"120", "ALBANY", "NY"}, 120, 129},
    {{"130", "SYRACUSE", "NY"}, 130, 139},
    {{"140", "BUFFALO", "NY"}, 140, 149},
    {{"430", "COLUMBUS", "OH"}, 430, 439},
    {{"440", "CLEVELAND", "OH"}, 440, 449},
    {{"450", "CINCINNATI", "OH"}, 450, 459},
    {{"900", "LOS ANGELES", "CA"}, 900, 918},
    {{"920", "SAN DIEGO", "CA"}, 920, 929},
    {{"940", "SAN FRANCISCO", "CA"}, 940, 949},
    {{"950", "SAN JOSE", "CA"}, 950, 959},
    {{"750", "DALLAS", "TX"}, 750, 759},
    {{"760", "FORT WORTH", "TX"}, 760, 769},
    {{"770", "HOUSTON", "TX"}, 770, 779},
    {{"780", "SAN ANTONIO", "TX"}, 780, 789},
    {{"320", "JACKSONVILLE", "FL"}, 320, 329},
    {{"330", "MIAMI", "FL"}, 330, 339},
    {{"340", "TAMPA", "FL"}, 340, 349},
    {{"600", "CHICAGO", "IL"}, 600, 609},
    {{"610", "ROCKFORD", "IL"}, 610, 619},
    {{"480", "DETROIT", "MI"}, 480, 489},
    {{"490", "WESTERN MICHIGAN", "MI"}, 490, 499},
    {{"300", "ATLANTA", "GA"}, 300, 309},
    {{"310", "MACON", "GA"}, 310, 319},
    {{"010", "SPRINGFIELD", "MA"}, 10, 19},
    {{"020", "BOSTON", "MA"}, 20, 27},
    {{"200", "WASHINGTON DC", "DC"}, 200, 205},
    {{"210", "BALTIMORE", "MD"}, 206, 219},
    {{"220", "NORTHERN VIRGINIA", "VA"}, 220, 229},
    {{"230", "RICHMOND", "VA"}, 230, 239},
    {{"250", "CHARLESTON", "WV"}, 247, 268},
}};

// Every prefix from 000 to 999 as text, so the map's keys can be views of static storage.
const std::array<std::array<char, 3>, 1000>& prefix_texts() {
  static const auto texts = [] {
    std::array<std::array<char, 3>, 1000> out{};
    // Splits i into hundreds, tens and units and keeps the leading zeros: 70 becomes '0','7','0',
    // which matches prefixes such as 070.
    for (int i = 0; i < 1000; ++i)
      out[i] = {static_cast<char>('0' + i / 100), static_cast<char>('0' + i / 10 % 10), static_cast<char>('0' + i % 10)};
    return out;
  }();
  return texts;
}

// A ZIP shorter than three characters yields a shorter key, which never equals a three-character
// key, so it gets null.
const AadcFacility* find(std::string_view zip) {
  const auto& table = ZIP3_TO_AADC();
  auto it = table.find(zip3_prefix(zip));
  return it == table.end() ? nullptr : it->second;
}

}  // namespace

const std::unordered_map<std::string_view, const AadcFacility*>& ZIP3_TO_AADC() {
  static const auto table = [] {
    std::unordered_map<std::string_view, const AadcFacility*> out;
    // emplace leaves an existing key unchanged, so if two ranges shared a prefix, the one earlier
    // in kFacilities would keep it.
    for (const auto& range : kFacilities)
      for (int prefix = range.first; prefix <= range.last; ++prefix)
        out.emplace(std::string_view(prefix_texts()[prefix].data(), 3), &range.facility);
    return out;
  }();
  return table;
}

std::string_view zip3_prefix(std::string_view zip) { return zip.substr(0, 3); }

std::string get_aadc_code(std::string_view zip) {
  const AadcFacility* facility = find(zip);
  // For example, "21201" has prefix "212", which lies in 206 to 219, so the code is "210". "99901"
  // is in no range and gives "999".
  return std::string(facility ? facility->code : zip3_prefix(zip));
}

std::string get_aadc_name(std::string_view zip) {
  const AadcFacility* facility = find(zip);
  // For example, "21201" gives "BALTIMORE MD".
  return facility ? fmt::format("{} {}", facility->name, facility->state) : std::string("UNKNOWN AADC");
}

}  // namespace presort::zip_data
