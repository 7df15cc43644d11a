// Keys of the analytics cache: the hashed text, key order and null against empty lists.
#include "analytics/cache_key.hpp"

#include <gtest/gtest.h>

#include "analytics/filters.hpp"
#include "core/hmac_sha256.hpp"
#include "core/sha256.hpp"
#include "support/json_records.hpp"

namespace {

using analytics::AnalyticsFilters;
using analytics::generate_generic_cache_key;
using core::Json;
using testing_support::json;

// Builds the expected key independently from a given JSON text, so each test spells out the exact
// text that must be hashed.
std::string key_of_text(std::string_view prefix, std::string_view text) {
  return std::string(prefix) + ":" + core::hex_lower(core::sha256(text));
}

// The key is the prefix, a colon and the lowercase hex SHA-256 of compact JSON. The filter
// object's keys come out sorted by bytes (case_types, counties, courts, date_from, date_to), not
// in the order to_json writes them. Absent filters show as null.
TEST(AnalyticsCacheKey, HashesCompactJsonWithObjectKeysInByteOrder) {
  const AnalyticsFilters dates{.date_from = "2025-01-01", .date_to = "2025-01-31"};
  const std::string key =
      generate_generic_cache_key("analytics:top_plaintiffs", Json::array({dates.to_json(), 10, nullptr}));
  EXPECT_EQ(key, key_of_text("analytics:top_plaintiffs",
                             R"([{"case_types":null,"counties":null,"courts":null,"date_from":"2025-01-01",)"
                             R"("date_to":"2025-01-31"},10,null])"));
  // The 32-byte digest gives 64 hex digits. These follow the prefix and its colon, so nothing else
  // is appended.
  EXPECT_EQ(key.size(), std::string("analytics:top_plaintiffs:").size() + 64);

  // Texts are escaped as JSON requires, non-ASCII written as it is.
  EXPECT_EQ(generate_generic_cache_key("p", Json::array({"a\"b\n", "é"})), key_of_text("p", "[\"a\\\"b\\n\",\"é\"]"));
}

// The first filter lacks courts and the second has courts as null with its keys in another order.
// Both read to the same value, so their keys match.
TEST(AnalyticsCacheKey, SameFilterSameKeyWhateverOrderItsKeysCameIn) {
  auto one = AnalyticsFilters::read(json(R"({"counties":["Adams"],"date_from":"2025-01-01"})"));
  auto two = AnalyticsFilters::read(json(R"({"date_from":"2025-01-01","counties":["Adams"],"courts":null})"));
  ASSERT_TRUE(one && two);
  EXPECT_EQ(generate_generic_cache_key("analytics:by_type", one->to_json()),
            generate_generic_cache_key("analytics:by_type", two->to_json()));
  // A raw object hashes by its keys too, not by the order they were inserted in.
  EXPECT_EQ(generate_generic_cache_key("k", json(R"({"b":1,"a":2})")),
            generate_generic_cache_key("k", json(R"({"a":2,"b":1})")));
}

TEST(AnalyticsCacheKey, KeysTellApartWhatTheHashedValueTellsApart) {
  // The first filter has every list absent, and the second has counties set to an empty list.
  // to_json writes the first as null and the second as [], so the hashed texts differ.
  const AnalyticsFilters none{}, empty{.counties = std::vector<std::string>{}};
  const auto key = [](std::string_view prefix, const Json& value) { return generate_generic_cache_key(prefix, value); };
  const std::vector<std::string> keys = {
      key("analytics:by_type", none.to_json()),
      key("analytics:by_type", empty.to_json()),  // [] and null give equal results but two keys
      key("analytics:by_county", none.to_json()),
      key("analytics:v2", Json::array({none.to_json(), nullptr, false})),
      key("analytics:v2", Json::array({none.to_json(), "week", false})),
      key("analytics:v2", Json::array({none.to_json(), "week", true})),
  };
  // Compares every pair of the six keys, fifteen checks in all. The message names the two indices
  // that collide.
  for (std::size_t i = 0; i < keys.size(); ++i)
    for (std::size_t j = i + 1; j < keys.size(); ++j) EXPECT_NE(keys[i], keys[j]) << i << " " << j;
}

}  // namespace
