// Deliveries through the dispatcher to a local receiver, against a fresh application
// database: bodies, signatures, recorded outcomes, time-outs and the printed lines.
#include <gtest/gtest.h>

#include <cstdlib>

#include "crypto/master_key.hpp"
#include "crypto/stored_secret.hpp"
#include "keystore/simple_keystore.hpp"
#include "support/fresh_app_database.hpp"
#include "support/temp_folder.hpp"
#include "support/webhook_receiver.hpp"
#include "webhooks/store.hpp"
#include "webhooks/webhook_dispatcher.hpp"

namespace {

using testing_support::WebhookReceiver;
using webhooks::WebhookEvent;

// The lead ids include a negative one, and the body must carry them exactly as given.
const webhooks::LeadClaimedData kClaim{
    .lead_ids = {42, -7}, .docket_numbers = {"MJ-1", "MJ-2"}, .count = 2, .user_id = "u-1"};

// Each test has a fresh application database with tenants t-1 and t-2, a keystore in a temporary
// folder, one dispatcher and a local receiver.
class Dispatch : public ::testing::Test {
 protected:
  void SetUp() override { fresh.database.exec("INSERT INTO tenants (id, name) VALUES ('t-1', 'Firm'), ('t-2', 'Other')"); }

  std::string add(const std::string& name, const std::string& url, std::optional<std::string> stored_secret,
                  std::vector<std::string> events, const std::string& tenant = "t-1") {
    // Writes the row through the store, which accepts URLs the commands would refuse. value()
    // throws if creation fails.
    return webhooks::create_webhook(fresh.app, tenant, name, url, stored_secret, events).value().id;
  }
  std::string status_of(const std::string& id) {
    // A row that was never triggered reads as the empty string.
    return fresh.database.scalar("SELECT COALESCE(last_status, '') FROM webhooks WHERE id = $1", {id});
  }
  // The trigger's standard output.
  std::string trigger(WebhookEvent event, const webhooks::LeadClaimedData& data, const std::string& tenant = "t-1") {
    ::testing::internal::CaptureStdout();
    // The tests read the receiver's requests and the row statuses as soon as this returns.
    dispatcher.trigger(fresh.app, keys, tenant, event, data);
    return ::testing::internal::GetCapturedStdout();
  }
  // A "lead_claimed" trigger's standard error.
  std::string claim_errors() {
    ::testing::internal::CaptureStderr();
    trigger(WebhookEvent::LeadClaimed, kClaim);
    return ::testing::internal::GetCapturedStderr();
  }

  testing_support::FreshAppDatabase fresh;
  testing_support::TempFolder folder;
  keystore::SimpleKeystore keys{folder.path(), std::nullopt};
  webhooks::WebhookDispatcher dispatcher;
  WebhookReceiver receiver;
};

TEST_F(Dispatch, ThreeHooksGetIdenticalBodiesEachSignedWithItsOwnSecret) {
  // A master key has to be installed before any secret is sealed.
  ASSERT_EQ(setenv("MASTER_ENCRYPTION_KEY", "AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8=", 1), 0);
  ASSERT_TRUE(crypto::init_master_key());
  // At 100 characters this secret is longer than the 64-byte HMAC-SHA256 block, so signing must
  // first hash the key.
  const std::string long_secret(100, 'z');
  const std::map<std::string, std::string> secrets = {{"/a", "alpha"}, {"/b", long_secret}, {"/c", "plain-stored"}};
  // encrypt_if_needed returns an optional inside an expected. With a key installed it yields the
  // sealed text.
  const auto sealed = crypto::encrypt_if_needed(long_secret, {}).value();
  ASSERT_TRUE(sealed && sealed->starts_with("enc2:"));
  const std::string a = add("A", receiver.url("/a"), crypto::encrypt_if_needed("alpha", {}).value(), {"lead_claimed"});
  const std::string b = add("B", receiver.url("/b"), sealed, {"lead_exported", "lead_claimed"});
  const std::string c = add("C", receiver.url("/c"), "plain-stored", {"lead_claimed"});  // used as it is
  receiver.answer("/b", {.status = 204});
  // X listens only for lead_exported, so it is not among the three triggered.
  add("X", receiver.url("/x"), std::nullopt, {"lead_exported"});

  const std::string out = trigger(WebhookEvent::LeadClaimed, kClaim);
  EXPECT_NE(out.find("Triggering 3 webhook(s) for event: lead_claimed\n"), std::string::npos) << out;
  for (const char* name : {"A", "B", "C"})
    EXPECT_NE(out.find(std::string("Webhook ") + name + " triggered successfully\n"), std::string::npos) << out;

  const auto got = receiver.requests();
  ASSERT_EQ(got.size(), 3u);
  // Hooks are served newest first: C, then B, then A.
  EXPECT_EQ(got[0].path, "/c");  // newest first
  EXPECT_EQ(got[2].path, "/a");
  const auto body = core::parse(got[0].body).value();
  std::vector<std::string> keys_in_order;
  for (auto it = body.begin(); it != body.end(); ++it) keys_in_order.push_back(it.key());
  // The body keeps insertion order: event, timestamp, tenant_id, data.
  EXPECT_EQ(keys_in_order, (std::vector<std::string>{"event", "timestamp", "tenant_id", "data"}));
  // 37 characters run from the opening brace to the quote that opens the timestamp value.
  EXPECT_EQ(got[0].body.substr(0, 37), R"({"event":"lead_claimed","timestamp":")");
  EXPECT_NE(got[0].body.find(R"("tenant_id":"t-1","data":{"lead_ids":[42,-7],"docket_numbers":["MJ-1","MJ-2"],)"
                             R"("count":2,"user_id":"u-1"}})"),
            std::string::npos)
      << got[0].body;
  for (const auto& request : got) {
    EXPECT_EQ(request.body, got[0].body);  // one timestamp, identical bytes
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    EXPECT_EQ(request.header("User-Agent"), "Zizivido-Webhook/1.0");
    // Each hook is signed with its own secret: A's and B's are decrypted first, and C's is used as
    // stored.
    EXPECT_EQ(request.header("X-Webhook-Signature"),
              "sha256=" + testing_support::reference_hmac_sha256_hex(secrets.at(request.path), request.body))
        << request.path;
  }
  // B's 204 counts as success, like the 200 answers.
  for (const auto& id : {a, b, c}) EXPECT_EQ(status_of(id), "success");
}

TEST_F(Dispatch, ANotFoundAndATimeOutAreRecordedFailedAndTheNextHookIsServed) {
  // Because hooks are served newest first, these three go out as Missing, then Slow, then Last.
  const std::string last = add("Last", receiver.url("/ok"), std::nullopt, {"lead_claimed"});
  const std::string slow = add("Slow", receiver.url("/slow"), std::nullopt, {"lead_claimed"});
  const std::string missing = add("Missing", receiver.url("/missing"), std::nullopt, {"lead_claimed"});
  receiver.answer("/missing", {.status = 404, .body = "no such hook"});
  // The 12-second delay ends in a failed request rather than an answer.
  receiver.answer("/slow", {.status = 200, .delay = std::chrono::seconds(12)});

  ::testing::internal::CaptureStderr();
  const std::string out = trigger(WebhookEvent::LeadClaimed, kClaim);
  const std::string err = ::testing::internal::GetCapturedStderr();

  std::vector<std::string> paths;
  for (const auto& r : receiver.requests()) paths.push_back(r.path);
  // A failure does not stop the loop; the next hook is still sent.
  EXPECT_EQ(paths, (std::vector<std::string>{"/missing", "/slow", "/ok"}));
  EXPECT_EQ(status_of(missing), "failed");
  EXPECT_EQ(status_of(slow), "failed");
  EXPECT_EQ(status_of(last), "success");
  EXPECT_NE(err.find("Webhook Missing failed: HTTP 404 Not Found: no such hook\n"), std::string::npos) << err;
  EXPECT_NE(err.find("Webhook Slow failed: Request failed: "), std::string::npos) << err;
  EXPECT_NE(out.find("Webhook Last triggered successfully\n"), std::string::npos) << out;
  // All three rows record a trigger time, whether they failed or not.
  EXPECT_EQ(fresh.database.scalar("SELECT COUNT(*) FROM webhooks WHERE last_triggered_at >= created_at"), "3");
}

TEST_F(Dispatch, WithoutAMatchingHookNothingIsSentAndNoRowChanges) {
  // Three ways to be passed over: the wrong event, a disabled hook and another tenant.
  add("Exports", receiver.url("/e"), std::nullopt, {"lead_exported"});
  const std::string off = add("Off", receiver.url("/off"), std::nullopt, {"lead_claimed"});
  // KeepSecret leaves the stored secret as it is while the update sets enabled to false.
  ASSERT_TRUE(webhooks::update_webhook(fresh.app, off, "t-1", "Off", receiver.url("/off"), webhooks::KeepSecret{},
                                       false, {"lead_claimed"}).value());
  add("Elsewhere", receiver.url("/other"), std::nullopt, {"lead_claimed"}, "t-2");

  // With no matching hook the trigger prints only this line.
  EXPECT_EQ(trigger(WebhookEvent::LeadClaimed, kClaim), "No webhooks configured for event: lead_claimed\n");
  EXPECT_TRUE(receiver.requests().empty());
  EXPECT_EQ(fresh.database.scalar("SELECT COUNT(*) FROM webhooks WHERE last_triggered_at IS NOT NULL"
                                  " OR last_status IS NOT NULL"),
            "0");
}

TEST_F(Dispatch, RowsWhoseAddressIsRefusedAreKeptButNothingGoesToThem) {
  // The store accepts these addresses; the dispatcher checks each URL before sending.
  const std::string probe = add("Probe", "http://169.254.169.254/latest/meta-data", std::nullopt, {"lead_claimed"});
  const std::string gopher = add("Gopher", "gopher://127.0.0.1:70/", std::nullopt, {"lead_claimed"});
  const std::string open = add("Open", receiver.url("/open"), std::nullopt, {"lead_claimed"});

  const std::string err = claim_errors();

  ASSERT_EQ(receiver.requests().size(), 1u);
  EXPECT_EQ(receiver.requests()[0].path, "/open");
  EXPECT_EQ(status_of(open), "success");
  // Refused rows keep no status, unlike failed deliveries, which record "failed".
  EXPECT_EQ(status_of(probe), "");
  EXPECT_EQ(status_of(gopher), "");
  EXPECT_EQ(fresh.database.scalar("SELECT COUNT(*) FROM webhooks"), "3");
  // Each refusal is logged with the hook id, its name and the same error text the commands give.
  EXPECT_NE(err.find("[webhook dispatch] Webhook " + probe +
                     " (Probe) not delivered: Invalid URL: link-local addresses are not allowed\n"),
            std::string::npos)
      << err;
  EXPECT_NE(err.find("[webhook dispatch] Webhook " + gopher +
                     " (Gopher) not delivered: Invalid URL format. Must start with http:// or https://\n"),
            std::string::npos)
      << err;
}

TEST_F(Dispatch, LargeAnswersAreReadUpToTheCapAndQuotedBriefly) {
  const std::string big = add("Big", receiver.url("/big"), std::nullopt, {"lead_claimed"});
  const std::string wordy = add("Wordy", receiver.url("/wordy"), std::nullopt, {"lead_claimed"});
  // A body of 5 MiB, far past the 64 KB read cap.
  receiver.answer("/big", {.status = 500, .body = std::string(5 * 1024 * 1024, 'b')});
  receiver.answer("/wordy", {.status = 500, .body = std::string(10000, 'w')});

  const std::string err = claim_errors();

  EXPECT_EQ(status_of(big), "failed");
  EXPECT_EQ(status_of(wordy), "failed");
  // Past the cap the read itself fails, so no status or body is quoted.
  EXPECT_NE(err.find("Webhook Big failed: Request failed: the answer is longer than 64 KB\n"), std::string::npos)
      << err.substr(0, 500);
  // Under the cap, the body is quoted to its first 1024 characters, followed by its full length.
  EXPECT_NE(err.find("Webhook Wordy failed: HTTP 500 Internal Server Error: " + std::string(1024, 'w') +
                     "... (10000 bytes in all)\n"),
            std::string::npos)
      << err.substr(0, 500);
  // Both lines together stay under 4096 bytes, so neither answer is echoed in full.
  EXPECT_LT(err.size(), 4096u);
}

TEST_F(Dispatch, ASecretThatDoesNotDecryptIsNeverSentUnsigned) {
  // Sealed under a key this process does not have (no master key is installed here).
  crypto::Key other{};
  other[0] = 1;
  // A secret sealed under a key other than the process's cannot be decrypted at dispatch.
  const auto sealed = crypto::encrypt_if_needed_under(other, std::string("secret")).value();
  const std::string locked = add("Locked", receiver.url("/locked"), sealed, {"lead_claimed"});
  const std::string open = add("Open", receiver.url("/open"), std::nullopt, {"lead_claimed"});

  const std::string err = claim_errors();

  // The locked hook is marked failed with no request. The open hook has no secret, so it goes out
  // without a signature header.
  ASSERT_EQ(receiver.requests().size(), 1u);
  EXPECT_EQ(receiver.requests()[0].path, "/open");
  EXPECT_EQ(receiver.requests()[0].header("X-Webhook-Signature"), std::nullopt);
  EXPECT_EQ(status_of(locked), "failed");
  EXPECT_EQ(status_of(open), "success");
  EXPECT_NE(err.find("[webhook dispatch] Could not decrypt secret for webhook " + locked + " (Locked): "),
            std::string::npos)
      << err;
  // The log line does not end with the clear secret.
  EXPECT_EQ(err.find("secret\n"), std::string::npos) << err;
}

}  // namespace
