// The request bodies byte for byte and what a court-record lead puts into them.
#include "enrichment/service_requests.hpp"

#include <gtest/gtest.h>

#include "enrichment/service_client.hpp"
#include "validation/validate_address.hpp"

namespace {

using enrichment::EnrichmentRefusal;

// Both bodies are compact JSON with keys in alphabetical order. String values are JSON-escaped, so
// O"Neil gets a backslash. Non-ASCII bytes pass through, and empty strings stay as "".
TEST(ServiceRequests, WritesCompactBodiesInKeyOrder) {
  EXPECT_EQ(enrichment::enrichment_request_body("k+/=", {42, "Zoë O\"Neil", "peopledata", "", "17101"}),
            R"({"api_key":"k+/=","defendant_id":42,"name":"Zoë O\"Neil","provider":"peopledata","state":"","zip":"17101"})");
  // An absent person_id is written as null, not left out.
  EXPECT_EQ(enrichment::validation_request_body("k", {std::nullopt, "1 Main St", "York", "PA", "17401"}),
            R"({"api_key":"k","city":"York","person_id":null,"state":"PA","street":"1 Main St","zip":"17401"})");
  // 9007199254740993 is 2^53 + 1, which a double cannot hold exactly, so this shows the id is
  // written as an exact integer.
  EXPECT_EQ(enrichment::validation_request_body("k", {9007199254740993, "", "", "", ""}),
            R"({"api_key":"k","city":"","person_id":9007199254740993,"state":"","street":"","zip":""})");
}

// The name joins first and last name. State and zip take the docket fields whenever those are
// present, otherwise the lead's own.
TEST(ServiceRequests, TakesNameStateAndZipOfTheLead) {
  models::Lead lead;
  lead.defendant_id = 7;
  lead.defendant_last_name = "Garcia";
  lead.defendant_state = "NJ";
  lead.defendant_zip = "08001";
  auto request = enrichment::enrichment_request_for(lead, "whitepages");
  ASSERT_TRUE(request);
  // Without a first name no separating blank is added.
  EXPECT_EQ(request->name, "Garcia");  // no leading blank
  EXPECT_EQ(request->state, "NJ");
  EXPECT_EQ(request->zip, "08001");

  // "  Ann " plus a blank plus "Garcia" is trimmed only at its ends, which is why two blanks
  // remain inside.
  lead.defendant_first_name = "  Ann ";
  // An empty docket state still counts as present, so it beats "NJ" and the request's state
  // becomes empty.
  lead.defendant_docket_state = "";  // present, even empty, wins
  lead.defendant_docket_zip = "19601";
  request = enrichment::enrichment_request_for(lead, "x");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->name, "Ann  Garcia");  // only the ends are trimmed
  EXPECT_EQ(request->state, "");
  EXPECT_EQ(request->zip, "19601");
  EXPECT_EQ(request->provider, "x");

  // A name made only of whitespace counts as no name. The name is checked before the defendant id,
  // so only once "Lee" is set does the missing id become the refusal.
  models::Lead bare;
  EXPECT_EQ(enrichment::enrichment_request_for(bare, "whitepages").error(), EnrichmentRefusal::NoName);
  bare.defendant_first_name = " ";
  bare.defendant_last_name = "\t";
  EXPECT_EQ(enrichment::enrichment_request_for(bare, "whitepages").error(), EnrichmentRefusal::NoName);
  bare.defendant_last_name = "Lee";
  EXPECT_EQ(enrichment::enrichment_request_for(bare, "whitepages").error(), EnrichmentRefusal::NoDefendantId);
}

// A street is required. City, state and zip come from the lead's own fields when set, otherwise
// from the docket fields.
TEST(ServiceRequests, ChoosesTheAddressToValidate) {
  auto lead_with = [](auto set) {
    models::Lead lead;
    lead.defendant_street = "1 Main St";
    lead.defendant_docket_city = "Reading";
    lead.defendant_docket_state = "PA";
    lead.defendant_docket_zip = "19601";
    set(lead);
    return validation::validation_request_for(lead);
  };
  auto docket = lead_with([](models::Lead&) {});
  ASSERT_TRUE(docket);
  EXPECT_EQ(docket->city, "Reading");
  EXPECT_FALSE(docket->person_id);
  // City and zip are the lead's own, state falls back to the docket's "PA", and person_id is taken
  // from defendant_id.
  auto own = lead_with([](models::Lead& l) {
    l.defendant_city = "York";
    l.defendant_zip = "17401";
    l.defendant_id = 3;
  });
  ASSERT_TRUE(own);
  EXPECT_EQ(own->city, "York");
  EXPECT_EQ(own->state, "PA");
  EXPECT_EQ(own->zip, "17401");
  EXPECT_EQ(own->person_id, 3);

  struct Case {
    void (*set)(models::Lead&);
    const char* error;
  };
  // An empty string counts as set. An empty own city is therefore not replaced by the docket city
  // and is refused, and likewise for state and zip. A missing and an empty street share one
  // message.
  const Case refused[] = {
      {[](models::Lead& l) { l.defendant_street.reset(); }, "No street address available for validation. Lead must be enriched first."},
      {[](models::Lead& l) { l.defendant_street = ""; }, "No street address available for validation. Lead must be enriched first."},
      {[](models::Lead& l) { l.defendant_city = ""; }, "No city available for validation"},  // the docket's is no fallback
      {[](models::Lead& l) { l.defendant_docket_city.reset(); }, "No city available for validation"},
      {[](models::Lead& l) { l.defendant_state = ""; }, "No state available for validation"},
      {[](models::Lead& l) { l.defendant_docket_zip = ""; }, "No ZIP code available for validation"},
  };
  for (const auto& c : refused) EXPECT_EQ(lead_with(c.set).error(), c.error);
}

// The body is converted to UTF-8 using the content type's charset parameter, so Latin-1 byte E9
// becomes C3 A9. Without a charset the body is read as UTF-8, and the invalid byte becomes the
// replacement character EF BF BD. A quoted charset name is accepted, and an unknown one still
// returns ASCII text unchanged.
TEST(ServiceReplyText, DecodesTheNamedCharsetAndReplacesWhatDoesNotDecode) {
  EXPECT_EQ(enrichment::reply_text("caf\xE9", "application/json; charset=ISO-8859-1"), "caf\xC3\xA9");
  EXPECT_EQ(enrichment::reply_text("caf\xE9", "application/json"), "caf\xEF\xBF\xBD");
  EXPECT_EQ(enrichment::reply_text("caf\xC3\xA9", "application/json; charset=\"UTF-8\""), "caf\xC3\xA9");
  EXPECT_EQ(enrichment::reply_text("ok", "text/plain; charset=no-such-set"), "ok");
}

// The numeric code comes first, then its reason phrase; a code with no known phrase, such as 599,
// gets "<unknown status code>".
TEST(ServiceStatusText, NamesTheStatusWithItsPhrase) {
  EXPECT_EQ(enrichment::service_status_text(500), "500 Internal Server Error");
  EXPECT_EQ(enrichment::service_status_text(429), "429 Too Many Requests");
  EXPECT_EQ(enrichment::service_status_text(599), "599 <unknown status code>");
}

}  // namespace
