// The cleaning of plaintiff names: normalizing, the government markers and title case.
#include "analytics/plaintiff_names.hpp"

#include <gtest/gtest.h>

namespace {

using analytics::is_valid_plaintiff;
using analytics::normalize_name;
using analytics::title_case;

// Each raw name is normalized and then checked. Only valid names are title-cased. Punctuation
// becomes spacing, so "P.C." turns into "P C" and "U.S.A." into "U S A". Company words such as
// INC, CO, LLC, CORP and PARTNERS are removed, while HOLDINGS stays. "ß" expands to "SS", and "ü"
// uppercases to "Ü".
TEST(PlaintiffNames, CleaningTable) {
  struct Case {
    const char* raw;
    const char* normalized;
    bool valid;
    const char* label;
  };
  const Case cases[] = {
      {"Acme Holdings, Inc.", "ACME HOLDINGS", true, "Acme Holdings"},
      {"ACME HOLDINGS INC", "ACME HOLDINGS", true, "Acme Holdings"},
      {"  acme   holdings  ", "ACME HOLDINGS", true, "Acme Holdings"},
      {"Baker & Lane, P.C.", "BAKER & LANE P C", true, "Baker & Lane P C"},
      {"Riverside Co LLC", "RIVERSIDE", true, "Riverside"},
      {"Smith LLC Partners Corp", "SMITH", true, "Smith"},
      {"Lane Corp Holdings", "LANE HOLDINGS", true, "Lane Holdings"},
      {"City of Springfield", "CITY OF SPRINGFIELD", false, ""},
      {"Commonwealth of Pennsylvania", "COMMONWEALTH OF PENNSYLVANIA", false, ""},
      {"Dept. of Revenue", "DEPT OF REVENUE", false, ""},
      {"U.S.A. Bank", "U S A BANK", true, "U S A Bank"},
      {"USA Federal Credit", "USA FEDERAL CREDIT", false, ""},
      {"o'brien property mgmt", "O'BRIEN PROPERTY MGMT", true, "O'brien Property Mgmt"},
      {"straße-müller", "STRASSE MÜLLER", true, "Strasse Müller"},
      {"LLC", "LLC", true, "Llc"},
      {" LLC", "", false, ""},
  };
  for (const auto& c : cases) {
    const std::string normalized = normalize_name(c.raw);
    EXPECT_EQ(normalized, c.normalized) << c.raw;
    EXPECT_EQ(is_valid_plaintiff(normalized), c.valid) << c.raw;
    if (c.valid) {
      EXPECT_EQ(title_case(normalized), c.label) << c.raw;
    }
  }
}

// Markers must be whole words. "Busan", "Usability", "Commonwealthy" and "Penndotcom" contain
// marker letters yet stay valid. Matching ignores case ("usa", "the city of york"), and a
// possessive such as "USA'S" still matches. The empty name is invalid.
TEST(PlaintiffNames, GovernmentMarkersMatchWholeWordsOnly) {
  const std::pair<const char*, bool> cases[] = {
      {"Susan Miller", true},        {"Busan Trading", true},        {"Velocity Offers", true},
      {"Pennsylvania Penndotcom", true}, {"Usability Labs", true},   {"Commonwealthy Inc", true},
      {"usa", false},                {"Bank of the USA", false},     {"USA'S FINEST", false},
      {"the city of york", false},   {"Department Of Labor", false}, {"United States Postal", false},
      {"PennDOT", false},            {"", false},
  };
  for (const auto& [name, valid] : cases) EXPECT_EQ(is_valid_plaintiff(name), valid) << name;
}

// Runs of spaces and tabs collapse to single spaces, each word's remaining letters are lowercased,
// and non-ASCII first letters such as É are mapped too.
TEST(PlaintiffNames, TitleCaseMapsEveryWordsFirstLetterUp) {
  EXPECT_EQ(title_case("ÉLAN  vital\tCO"), "Élan Vital Co");
  EXPECT_EQ(title_case("ßLOCK"), "SSlock");  // the full mapping of its first letter
  EXPECT_EQ(title_case(""), "");
}

}  // namespace
