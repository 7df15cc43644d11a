// Delivery signatures, the webhook records' JSON forms and the selection of webhooks.
#include <gtest/gtest.h>

#include <string>

#include "core/http_reason.hpp"
#include "support/webhook_receiver.hpp"
#include "webhooks/event_data.hpp"
#include "webhooks/records.hpp"
#include "webhooks/webhook_dispatcher.hpp"

namespace {

using webhooks::WebhookDispatcher;

TEST(SignPayload, MatchesAReferenceHmacForShortAndLongSecrets) {
  const std::string body = R"({"event":"lead_claimed","timestamp":"2025-01-02T03:04:05.5+00:00","data":{"ü":1}})";
  const std::string long_secret(150, 'k');  // longer than the 64-byte block: hashed first
  for (const std::string& secret : {std::string("s3cret"), long_secret, std::string(64, 'x'), std::string(65, 'x')}) {
    EXPECT_EQ(WebhookDispatcher::sign_payload(body, secret),
              "sha256=" + testing_support::reference_hmac_sha256_hex(secret, body))
        << secret.size();
  }
  // A published vector with a key longer than the block, so the reference itself is checked.
  EXPECT_EQ(WebhookDispatcher::sign_payload("Test Using Larger Than Block-Size Key - Hash Key First",
                                            std::string(131, '\xaa')),
            "sha256=60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
  EXPECT_EQ(testing_support::reference_hmac_sha256_hex(std::string(131, '\xaa'),
                                                       "Test Using Larger Than Block-Size Key - Hash Key First"),
            "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
  // One byte of the body more changes the signature.
  EXPECT_NE(WebhookDispatcher::sign_payload(body + " ", "s3cret"), WebhookDispatcher::sign_payload(body, "s3cret"));
}

TEST(WebhookRequests, ReadByKeyOrAsArrayWithTheReadersTexts) {
  auto created = webhooks::CreateWebhookRequest::read(
      core::Json::parse(R"({"name":"n","url":"u","events":["lead_claimed"],"extra":1})"));
  ASSERT_TRUE(created) << created.error();
  EXPECT_EQ(created->secret, std::nullopt);
  EXPECT_EQ(created->events, std::vector<std::string>{"lead_claimed"});

  auto from_array = webhooks::UpdateWebhookRequest::read(core::Json::parse(R"(["i","n","u",null,false,[]])"));
  ASSERT_TRUE(from_array) << from_array.error();
  EXPECT_FALSE(from_array->enabled);

  EXPECT_EQ(webhooks::CreateWebhookRequest::read(core::Json::parse(R"({"name":"n","url":"u"})")).error(),
            "missing field `events`");
  EXPECT_FALSE(webhooks::CreateWebhookRequest::read(core::Json::parse(R"(["n","u",null])")));
  EXPECT_FALSE(webhooks::UpdateWebhookRequest::read(
      core::Json::parse(R"({"id":"i","name":"n","url":"u","enabled":"yes","events":[]})")));
}

TEST(WebhookSelection, KeepsEnabledSubscribersOfTheExactEventInOrder) {
  auto hook = [](std::string id, bool enabled, std::vector<std::string> events) {
    webhooks::Webhook w;
    w.id = std::move(id);
    w.enabled = enabled;
    w.events = std::move(events);
    return w;
  };
  const std::vector<webhooks::Webhook> all = {
      hook("a", true, {"lead_exported", "lead_claimed"}), hook("b", false, {"lead_claimed"}),
      hook("c", true, {"lead_exported"}), hook("d", true, {"Lead_Claimed"}), hook("e", true, {"lead_claimed"})};
  std::vector<std::string> ids;
  for (const auto& w : webhooks::select_webhooks(all, webhooks::WebhookEvent::LeadClaimed)) ids.push_back(w.id);
  EXPECT_EQ(ids, (std::vector<std::string>{"a", "e"}));
}

TEST(WebhookPayload, WritesKeysInOrderWithNullsForAbsentValues) {
  webhooks::LeadExportedData data{.leads = {}, .count = 0, .file_path = "/tmp/x.csv", .user_id = "u"};
  EXPECT_EQ(core::to_text(webhooks::webhook_payload(webhooks::WebhookEvent::LeadExported, "T", "t1", data.to_json())),
            R"({"event":"lead_exported","timestamp":"T","tenant_id":"t1","data":{"leads":[],"count":0,)"
            R"("file_path":"/tmp/x.csv","user_id":"u"}})");
  webhooks::ExportedLead lead{.id = 7, .docket_number = "D", .county = "C", .court_office = "O"};
  const core::Json j = lead.to_json();
  EXPECT_EQ(j.size(), 29u);
  EXPECT_TRUE(j.at("claim_amount").is_null());
  EXPECT_TRUE(j.at("custom_fields").is_null());
  EXPECT_EQ(j.begin().key(), "id");
  EXPECT_EQ((--j.end()).key(), "custom_fields");
}

TEST(HttpReason, GivesTheCodeWithItsStandardPhrase) {
  EXPECT_EQ(core::status_line_text(404), "404 Not Found");
  EXPECT_EQ(core::status_line_text(500), "500 Internal Server Error");
  EXPECT_EQ(core::status_line_text(299), "299");
}

}  // namespace
