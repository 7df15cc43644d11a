// Reading the service's replies: the wrapped and flat shapes, the strict types, what makes
// a reply unreadable, and the inner result the converters pick.
#include "models/service_reply.hpp"

#include <gtest/gtest.h>

namespace {

using models::read_enrichment_reply;
using models::read_validation_reply;

// Returns the converted status, or the read error behind an "unreadable: " prefix, so a failed
// read can never equal any status the tables expect.
std::string enrichment_status(std::string_view text) {
  auto reply = read_enrichment_reply(text);
  if (!reply) return "unreadable: " + reply.error();
  return std::move(*reply).into_enrichment_response().status;
}

std::string validation_status(std::string_view text) {
  auto reply = read_validation_reply(text);
  if (!reply) return "unreadable: " + reply.error();
  return std::move(*reply).into_validation_response().status;
}

TEST(ServiceReply, PicksTheInnerStatusByTheShapeOfTheReply) {
  struct Case {
    const char* reply;
    const char* status;
  };
  // A readable reply with no status, or a null status, converts to the status "error". A null body
  // counts as no body, and the status keeps its case.
  const Case cases[] = {
      {R"({"statusCode":500,"body":{"status":"success"}})", "success"},  // statusCode decides nothing
      {R"({"status":"error","body":{"status":"success"}})", "success"},  // a body discards the top level
      {R"({"status":"success"})", "success"},
      {R"({"message":"nobody"})", "error"},
      {R"({"status":null})", "error"},
      {R"({"body":null,"status":"not_found"})", "not_found"},
      {R"({"status":"SUCCESS"})", "SUCCESS"},
      {R"({"status_code":"x","extra":{"zip":1,"list":[1,2]},"status":"success"})", "success"},  // others skipped
      {"\t{\"status\":\"success\"}\r\n", "success"},
  };
  // Both readers share the rules for shape and status, so every case runs through each of them.
  for (const auto& c : cases) {
    EXPECT_EQ(enrichment_status(c.reply), c.status) << c.reply;
    EXPECT_EQ(validation_status(c.reply), c.status) << c.reply;
  }
}

TEST(ServiceReply, RefusesRepliesThatDoNotReadStrictly) {
  // Each entry breaks one rule: a missing or null inner status, a body given as a string, a
  // repeated key at either level, a statusCode that is not a plain integer or is 4294967296
  // (2^32), text after the object, an empty or blank reply, or a top level that is not an object.
  const char* unreadable[] = {
      R"({"body":{}})",                              // the inner status is required
      R"({"body":{"status":null}})",
      R"({"body":"{\"status\":\"success\"}"})",      // a body written as text
      R"({"status":"success","status":"error"})",
      R"({"body":{"status":"success","status":"error"}})",
      R"({"statusCode":"200","status":"success"})",
      R"({"statusCode":200.0,"status":"success"})",
      R"({"statusCode":2e2,"status":"success"})",
      R"({"statusCode":4294967296,"status":"success"})",
      R"({"status":"success"} {"status":"success"})",
      R"({"status":"success"}x)",
      "",
      "   ",
      R"([{"status":"success"}])",
      R"("success")",
      "not json",
  };
  for (const char* text : unreadable) {
    EXPECT_FALSE(read_enrichment_reply(text)) << text;
    EXPECT_FALSE(read_validation_reply(text)) << text;
  }
  // A ZIP code written as a number, at either level.
  for (const char* text : {R"({"status":"success","zip":17101})", R"({"body":{"status":"success","zip":17101}})"})
    EXPECT_FALSE(read_enrichment_reply(text)) << text;
  // Each reader checks the types of its own members: here the validated ZIP fields, and above the
  // plain zip.
  for (const char* text : {R"({"status":"ok","validated_zip":17101})", R"({"body":{"status":"ok","validated_zip4":1234}})"})
    EXPECT_FALSE(read_validation_reply(text)) << text;
  // The validation-only members have their own types.
  for (const char* text : {R"({"status":"deliverable","dpv_footnotes":"AA"})", R"({"status":"deliverable","cached":"no"})",
                           R"({"body":{"status":"deliverable","dpv_footnotes":[1]}})"})
    EXPECT_FALSE(read_validation_reply(text)) << text;
  // The same members with their expected types (a list of strings, a boolean, a string) are
  // accepted.
  EXPECT_TRUE(read_validation_reply(R"({"status":"deliverable","dpv_footnotes":["AA"],"cached":true,"dpv_match":"Y"})"));
}

TEST(ServiceReply, FieldsAreBoundedAndNestingTooDeepIsRefused) {
  // 100000 characters is the longest text accepted. One more fails with the error shown, whether
  // the text is in a top-level member, inside a body, or inside an array.
  const std::string most(100000, 'x');
  EXPECT_TRUE(read_enrichment_reply(R"({"status":"success","street":")" + most + "\"}"));
  auto long_street = read_enrichment_reply(R"({"status":"success","street":")" + most + "x\"}");
  ASSERT_FALSE(long_street);
  EXPECT_EQ(long_street.error(), "invalid length 100001, expected a string of at most 100000 characters");
  auto long_message = read_validation_reply(R"({"body":{"status":"error","message":")" + most + "x\"}}");
  ASSERT_FALSE(long_message);
  EXPECT_EQ(long_message.error(), "invalid length 100001, expected a string of at most 100000 characters");
  EXPECT_FALSE(read_validation_reply(R"({"status":"ok","dpv_footnotes":[")" + most + "x\"]}"));

  // A depth of 100000 is far past the limit of 512. It is refused even inside extra, an unknown
  // member that is otherwise skipped, and the error gives a line and column.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  auto nested = read_enrichment_reply(R"({"status":"success","extra":)" + deep + R"(,"zip":"1"})");
  ASSERT_FALSE(nested);
  EXPECT_TRUE(nested.error().starts_with("JSON nested deeper than 512 levels at line 1 column ")) << nested.error();
}

TEST(ServiceReply, CarriesTheFoundDetailsOfEitherShapeOver) {
  auto flat = read_enrichment_reply(
      R"({"status":"success","street":"1 Main St","city":"York","state":"PA","zip":"17401","phone":"555","email":"a@b.c","message":"ok"})");
  ASSERT_TRUE(flat) << flat.error();
  const auto inner = std::move(*flat).into_enrichment_response();
  EXPECT_EQ(inner.street, "1 Main St");
  EXPECT_EQ(inner.city, "York");
  EXPECT_EQ(inner.state, "PA");
  EXPECT_EQ(inner.zip, "17401");
  EXPECT_EQ(inner.phone, "555");
  EXPECT_EQ(inner.email, "a@b.c");
  EXPECT_EQ(inner.message, "ok");

  // The top-level validated_zip sits beside a body, so it is dropped; only the body's members
  // carry over.
  auto wrapped = read_validation_reply(
      R"({"statusCode":200,"validated_zip":"00000","body":{"status":"deliverable","validated_street":"1 MAIN ST","validated_zip4":"1234","delivery_point":"01"}})");
  ASSERT_TRUE(wrapped) << wrapped.error();
  const auto validation = std::move(*wrapped).into_validation_response();
  EXPECT_EQ(validation.validated_street, "1 MAIN ST");
  EXPECT_EQ(validation.validated_zip4, "1234");
  EXPECT_EQ(validation.delivery_point, "01");
  EXPECT_FALSE(validation.validated_zip);  // the top level's is discarded
  // A member that was not sent stays empty rather than becoming an empty string.
  EXPECT_FALSE(validation.message);
}

TEST(ServiceReply, CountsOnlyTheTwoDeliverableWords) {
  // The match is exact and case-sensitive, so only these two words count.
  EXPECT_TRUE(models::is_deliverable_status("deliverable"));
  EXPECT_TRUE(models::is_deliverable_status("deliverable_needs_unit"));
  for (const char* word : {"Deliverable", "undeliverable", "suspect", "error", ""})
    EXPECT_FALSE(models::is_deliverable_status(word)) << word;
}

}  // namespace
