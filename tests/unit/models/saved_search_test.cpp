/*
 * Checks that a saved search carries its filter as one JSON string that holds the filter's text.
 * In the outer text the inner quotes are escaped. Parsing the outer text and then the inner string
 * gives back all 22 filter keys and a filter equal to the one written.
 */
#include "models/saved_search.hpp"

#include <gtest/gtest.h>

#include "models/lead_filter.hpp"
#include "support/json_records.hpp"

using core::Json;

namespace {

TEST(SavedSearchJson, FiltersTravelAsAStringHoldingTheFilterText) {
  models::LeadFilter filter;
  filter.counties = {"Dauphin"};
  filter.search_text = "DUI \"first\"";
  models::SavedSearch search{.id = "s1", .tenant_id = "t1", .user_id = "u1", .name = "DUIs",
                             .filters_json = core::to_text(filter.to_json()),
                             .created_at = "2025-06-01T00:00:00+00:00", .updated_at = "2025-06-01T00:00:00+00:00"};
  const std::string text = core::to_text(search.to_json());
  EXPECT_TRUE(text.starts_with(
      R"({"id":"s1","tenant_id":"t1","user_id":"u1","name":"DUIs","description":null,"filters_json":"{)"))
      << text;
  // List filters left unset, such as case_types, are written as empty arrays inside the string.
  EXPECT_NE(text.find(R"("filters_json":"{\"counties\":[\"Dauphin\"],\"case_types\":[],)"), std::string::npos) << text;
  EXPECT_NE(text.find(R"(,"created_at":"2025-06-01T00:00:00+00:00","updated_at":"2025-06-01T00:00:00+00:00"})"),
            std::string::npos);

  Json back = testing_support::json(text);
  ASSERT_TRUE(back["filters_json"].is_string());
  Json inner = testing_support::json(back["filters_json"].get<std::string>());
  EXPECT_EQ(inner.size(), 22u);
  EXPECT_EQ(models::LeadFilter::read(inner).value(), filter);
}

}  // namespace
