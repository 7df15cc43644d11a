// The AI letter commands through the command harness, signed in through the local identity
// provider, against the local chat-completions service: the request, the error and success
// tables, the quota and its charge under concurrency, prompts, time limits and history.
#include <gtest/gtest.h>

#include <cstdlib>

#include "core/base64.hpp"
#include "core/failure_text.hpp"
#include "core/utc_time.hpp"
#include "core/utf8.hpp"
#include "support/chat_peer.hpp"
#include "support/signed_in_harness.hpp"
#include "support/test_database.hpp"

namespace {

using core::Json;
using testing_support::ChatPeer;
using testing_support::SignedInHarness;

constexpr const char* kKey = "sk-test-chat-key-0123456789";
const std::string kPrompt = "Write a short letter to a tenant facing eviction.";

// Each test gets its own chat peer, AI settings pointing at it with a 3-second timeout, a fresh
// signed-in harness and a limit of 5 generations on the free plan.
class AiLetterCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    ZZ_REQUIRE_CHAT();
    ::setenv("AI_API_URL", chat.url().c_str(), 1);
    ::setenv("AI_API_KEY", kKey, 1);
    ::unsetenv("AI_MODEL");
    ::setenv("AI_TIMEOUT_SECONDS", "3", 1);
    // Created after the variables are set, because a harness reads the environment it starts with.
    signed_in = std::make_unique<SignedInHarness>();
    set_limit("5");
  }

  testing_support::TestDatabase& app() { return signed_in->databases.app; }
  // The limit is spliced into the SQL as text, so "NULL" removes the limit altogether.
  void set_limit(const std::string& limit) {
    app().exec("UPDATE subscription_plans SET max_ai_generations_period = " + limit + " WHERE id = 'free'");
  }
  // COALESCE reads a null count as "0".
  std::string used() {
    return app().scalar("SELECT COALESCE(generations_used, 0) FROM ai_generation_quota WHERE tenant_id = $1",
                        {signed_in->tenant_id});
  }
  Json generate(const std::string& prompt = kPrompt, const Json& extra = Json::object()) {
    Json request = {{"prompt", prompt}};
    request.update(extra);
    return signed_in->harness->call("ai_generate_letter",
                                    {{"tenantId", "someone-else"}, {"request", request}});
  }
  Json history() { return signed_in->ok("ai_get_history", {{"tenantId", signed_in->tenant_id}}); }

  ChatPeer chat;
  std::unique_ptr<SignedInHarness> signed_in;
};

TEST_F(AiLetterCommands, SendsTheRequestAndAnswersTheLetterWithItsCharge) {
  chat.queue(Json::array({ChatPeer::answer("  Dear {{first_name}},\n", 215)}));
  const Json answer = generate(kPrompt, {{"template_id", "traffic"}});
  ASSERT_TRUE(answer.contains("ok")) << answer.dump();
  // remaining_quota 4 is the limit of 5 minus this one charge. The generation id is not known
  // beforehand, so the returned id is spliced into the expected text, which also fixes the key
  // order.
  EXPECT_EQ(core::to_text(answer["ok"]),
            R"({"content":"  Dear {{first_name}},\n","tokens_used":215,"remaining_quota":4,"generation_id":)" +
                std::to_string(answer["ok"]["generation_id"].get<long>()) + "}");
  EXPECT_EQ(used(), "1");

  const Json sent = chat.requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["method"], "POST");
  EXPECT_EQ(sent[0]["headers"]["authorization"], std::string("Bearer ") + kKey);
  EXPECT_EQ(sent[0]["headers"]["content-type"], "application/json");
  const std::string body = sent[0]["body"];
  // AI_MODEL is unset in SetUp, so the request carries the default model name.
  EXPECT_TRUE(body.starts_with(R"({"model":"openai-gpt-oss-120b","messages":[{"role":"system","content":"You are a professional legal document writer.)"))
      << body;
  // The user prompt comes last, followed by max_tokens 2000 and temperature 0.7.
  EXPECT_TRUE(body.ends_with(R"({"role":"user","content":")" + kPrompt + R"("}],"max_tokens":2000,"temperature":0.7})"))
      << body;

  const Json row = history().at(0);
  EXPECT_EQ(row["status"], "completed");
  EXPECT_EQ(row["letter_type"], "traffic");
  EXPECT_EQ(row["tokens_used"], 215);
  EXPECT_EQ(row["result"], "  Dear {{first_name}},\n");
  EXPECT_EQ(app().scalar("SELECT user_id FROM ai_generation_history"), signed_in->user_id);
}

// A reply of these bytes as they are, valid UTF-8 or not.
Json raw_reply(int status, std::string_view bytes) {
  // Base64 lets the peer send back invalid UTF-8 unchanged.
  return {{"status", status},
          {"body_base64", core::encode_base64({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()})}};
}

// Failure texts quote the reply: they are stored and answered as valid UTF-8 of bounded length,
// and the row never stays pending.
TEST_F(AiLetterCommands, FailedCallsAreStoredAsFailedAndCostNothing) {
  // U+FFFD, the replacement character. In the first case, \xff and \xfe each become one.
  const std::string fffd = "\xEF\xBF\xBD";
  struct Case {
    Json reply;
    std::string error_prefix;
  };
  // The 50000-byte body is cut. The last case's 6000 ms delay is longer than the 3-second
  // AI_TIMEOUT_SECONDS, so it ends in a request error.
  const std::vector<Case> cases = {
      {raw_reply(500, "oo\xff\xfeps"), "API error: Status 500 Internal Server Error: oo" + fffd + fffd + "ps"},
      {raw_reply(200, "{\"choices\":[{\"index\":0,\"message\":{\"role\":\"assistant\",\"content\":\"Dear \xff\xfe\"}}]}"),
       "Request error: Failed to parse response: "},
      {raw_reply(500, std::string(50000, 'x')), "API error: Status 500 Internal Server Error: xxx"},
      {{{"status", 500}, {"body", "oops"}}, "API error: Status 500 Internal Server Error: oops"},
      {{{"status", 429}, {"body", ""}}, "API error: Status 429 Too Many Requests: "},
      {{{"status", 200}, {"body", {{"choices", Json::array()}}}}, "Empty response from AI"},
      {{{"status", 200}, {"body", "not json"}}, "Request error: Failed to parse response: "},
      {{{"status", 200},
        {"body", {{"choices", Json::array({{{"index", 0}, {"message", {{"role", "assistant"}, {"content", nullptr}}}}})}}}},
       "Request error: Failed to parse response: "},
      {{{"status", 200}, {"body", R"({"choices":[],"choices":[]})"}}, "Request error: Failed to parse response: duplicate field `choices`"},
      {{{"status", 200}, {"body", "{}"}, {"delay_ms", 6000}}, "Request error: "},
  };
  for (const auto& c : cases) {
    chat.queue(Json::array({c.reply}));
    const Json answer = generate();
    ASSERT_TRUE(answer.contains("err")) << answer.dump();
    const std::string error = answer["err"];
    // rfind with position 0 returns 0 only when error starts with the prefix.
    EXPECT_EQ(error.rfind(c.error_prefix, 0), 0u) << error;
    EXPECT_TRUE(core::is_valid_utf8(error)) << error;
    // The quoted text is bounded at kMaxFailureChars plus 3 code points.
    EXPECT_LE(core::code_point_count(error), core::kMaxFailureChars + 3);
    const Json row = history().at(0);
    EXPECT_EQ(row["status"], "failed");
    EXPECT_EQ(row["error_message"], error);
    EXPECT_TRUE(row["result"].is_null());
  }
  // After every case, no row is left pending and nothing was charged.
  EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM ai_generation_history WHERE status = 'pending'"), "0");
  EXPECT_EQ(used(), "0");
}

TEST_F(AiLetterCommands, AReplyNestedTooDeepIsAnErrorAndTheProgramLives) {
  // Nesting of 100000 levels is far past the 512-level limit named in the error. In the second
  // reply the nesting sits in an extra field, not in the content.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  const std::vector<std::string> replies = {
      R"({"choices":[{"index":0,"message":{"role":"assistant","content":)" + deep + "}}]}",
      R"({"choices":[{"index":0,"extra":)" + deep + R"(,"message":{"role":"assistant","content":"x"}}]})",
  };
  for (const auto& body : replies) {
    chat.queue(Json::array({{{"status", 200}, {"body", body}}}));
    const Json answer = generate();
    ASSERT_TRUE(answer.contains("err")) << answer.dump().substr(0, 300);
    EXPECT_EQ(answer["err"].get<std::string>().rfind(
                  "Request error: Failed to parse response: JSON nested deeper than 512 levels at line 1 column ", 0),
              0u)
        << answer["err"];
  }
  // A normal reply afterwards shows the program still answers.
  chat.queue(Json::array({ChatPeer::answer("Dear reader,")}));
  EXPECT_EQ(generate()["ok"]["content"], "Dear reader,");
}

TEST_F(AiLetterCommands, LargeRepliesAreCutAndQuotedBriefly) {
  const std::string wordy(5000, 'w');
  const Json long_index = {{"choices", Json::array({{{"index", wordy}, {"message", {{"role", "a"}, {"content", "x"}}}}})}};
  const std::string refusal = "invalid type: string \"" + wordy + "\", expected u32";
  // A 2 MiB body is refused for its size before any quoting. The 5000-byte body is quoted as its
  // first 1024 bytes plus its full length. The parse error, which itself quotes the long index, is
  // cut the same way with its own length.
  const std::vector<std::pair<Json, std::string>> cases = {
      {{{"status", 500}, {"body", std::string(2 * 1024 * 1024, 'b')}}, "Request error: the answer is longer than 1 MB"},
      {{{"status", 500}, {"body", wordy}},
       "API error: Status 500 Internal Server Error: " + std::string(1024, 'w') + "... (5000 bytes in all)"},
      {{{"status", 200}, {"body", long_index}},
       "Request error: Failed to parse response: " + refusal.substr(0, 1024) + "... (" +
           std::to_string(refusal.size()) + " bytes in all)"},
  };
  for (const auto& [reply, error] : cases) {
    chat.queue(Json::array({reply}));
    EXPECT_EQ(generate().value("err", "<none>"), error);
    EXPECT_EQ(history().at(0)["error_message"], error);
  }
}

TEST_F(AiLetterCommands, SettingsPromptsAndQuotaAreCheckedBeforeTheModel) {
  ::unsetenv("AI_API_KEY");
  // A fresh harness reads the environment it starts with.
  signed_in = std::make_unique<SignedInHarness>();
  // A limit of 1 lets exactly one letter through below.
  set_limit("1");
  const Json missing = generate();
  EXPECT_EQ(missing.value("err", ""), "Configuration error: AI_API_KEY is not set");
  ::setenv("AI_API_KEY", kKey, 1);
  signed_in = std::make_unique<SignedInHarness>();
  set_limit("1");

  // 19 characters is too short and 10001 too long. Neither creates a history row.
  EXPECT_EQ(generate(std::string(19, 'x')).value("err", ""), "Prompt is too short");
  EXPECT_EQ(generate(std::string(10001, 'x')).value("err", ""), "Prompt is too long (max 10000 characters)");
  EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM ai_generation_history"), "0");

  // A blank prompt is not refused. It is replaced by the built-in prompt of 871 characters and
  // stored as type "custom".
  const Json blank = generate("   ");
  ASSERT_TRUE(blank.contains("ok")) << blank.dump();
  EXPECT_EQ(history().at(0)["prompt"].get<std::string>().size(), 871u) << "the built-in dui prompt";
  EXPECT_EQ(history().at(0)["letter_type"], "custom");

  // The second letter is over the limit of 1 and is refused before any model call, so the peer has
  // still seen one request.
  EXPECT_EQ(generate().value("err", ""), "Generation quota exceeded. You have used 1 of 1 generations.");
  EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM ai_generation_history"), "1");
  EXPECT_EQ(chat.requests().size(), 1u) << "no request beyond the one letter";
}

TEST_F(AiLetterCommands, TheQuotaFollowsThePlanAndResetsOnItsDay) {
  // The expected reset date is 180 days ahead as a UTC date.
  const std::string in_180 = core::utc_date(std::chrono::system_clock::now() + std::chrono::days(180));
  const std::string today = core::utc_date(std::chrono::system_clock::now());
  EXPECT_EQ(core::to_text(signed_in->ok("ai_get_quota", {{"tenantId", "x"}})),
            R"({"generations_used":0,"generations_limit":5,"remaining":5,"can_generate":true,"next_reset_at":")" +
                in_180 + R"("})");
  app().exec("UPDATE ai_generation_quota SET generations_used = 3");
  // 3 used against a limit of 2 gives remaining 0, not a negative number.
  set_limit("2");
  EXPECT_EQ(core::to_text(signed_in->ok("ai_get_quota", {{"tenantId", "x"}})),
            R"({"generations_used":3,"generations_limit":2,"remaining":0,"can_generate":false,"next_reset_at":")" +
                in_180 + R"("})");
  // Without a limit, both the quota's remaining and the letter's remaining_quota are null.
  set_limit("NULL");
  const Json unlimited = signed_in->ok("ai_get_quota", {{"tenantId", "x"}});
  EXPECT_TRUE(unlimited["remaining"].is_null());
  EXPECT_TRUE(generate()["ok"]["remaining_quota"].is_null());

  // A reset date of today makes the next read zero the count, move the reset 180 days ahead and
  // record today as the last reset.
  app().exec("UPDATE ai_generation_quota SET next_reset_at = $1", {today});
  const Json reset = signed_in->ok("ai_get_quota", {{"tenantId", "x"}});
  EXPECT_EQ(reset["generations_used"], 0);
  EXPECT_EQ(reset["next_reset_at"], in_180);
  EXPECT_EQ(app().scalar("SELECT last_reset_at FROM ai_generation_quota"), today);
}

TEST_F(AiLetterCommands, GenerationsAtOnceCannotPassTheLimit) {
  // Rounds of two generations on the last free generation, their model answers released
  // together, so both reach the charge at once.
  for (int round = 0; round < 5; ++round) {
    // Deleting the quota row starts each round with nothing used.
    app().exec("DELETE FROM ai_generation_quota");
    set_limit("1");
    chat.queue(Json::array({{{"status", 200}, {"body", ChatPeer::answer("letter")["body"]}, {"gate", 2}},
                            {{"status", 200}, {"body", ChatPeer::answer("letter")["body"]}, {"gate", 2}}}));
    const Json request = {{"tenantId", "t"}, {"request", {{"prompt", kPrompt}}}};
    const long first = signed_in->harness->send("ai_generate_letter", request);
    const long second = signed_in->harness->send("ai_generate_letter", request);
    int letters = 0;
    for (long id : {first, second}) {
      const Json answer = signed_in->harness->wait_answer(id);
      if (answer.contains("ok")) ++letters;
      else EXPECT_EQ(answer["err"], "Quota exceeded: 1 of 1 generations used") << answer.dump();
    }
    // Exactly one of the two gets a letter; the other fails at the charge.
    EXPECT_EQ(letters, 1) << "round " << round;
    EXPECT_EQ(used(), "1") << "round " << round;
  }
  // Five rounds with one letter each. A letter whose charge failed must not count.
  EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM ai_generation_history WHERE status = 'completed'"), "5")
      << "a letter whose charge failed is not kept as completed";
}

TEST_F(AiLetterCommands, HistoryIsTheTenantsOwnNewestFirst) {
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(generate(kPrompt + std::to_string(i)).contains("ok"));
  // Another tenant's row dated 2099 would sort first if history were not limited to the session's
  // tenant.
  app().exec_script(
      "INSERT INTO tenants (id, name) VALUES ('t-other', 'Other');"
      "INSERT INTO ai_generation_history (id, tenant_id, prompt, created_at) VALUES (9000, 't-other', 'theirs', '2099-01-01')");
  // The expected two rows show that limit 2 applies and the session's tenant decides, while offset
  // 10 still yields rows.
  const Json two = signed_in->ok("ai_get_history", {{"tenantId", "t-other"}, {"limit", 2}, {"offset", 10}});
  ASSERT_EQ(two.size(), 2u);
  EXPECT_EQ(two[0]["prompt"], kPrompt + "2");
  EXPECT_EQ(signed_in->ok("ai_get_history", {{"tenantId", "x"}, {"limit", 0}}), Json::array());
  const long id = two[1]["id"];
  // Newest first, so two[1] is the letter with prompt suffix 1.
  EXPECT_EQ(signed_in->ok("ai_get_generation", {{"tenantId", "x"}, {"generationId", id}})["prompt"], kPrompt + "1");
  // Another tenant's generation answers null, as if it were absent.
  EXPECT_TRUE(signed_in->ok("ai_get_generation", {{"tenantId", "t-other"}, {"generationId", 9000}}).is_null());
  // The id plus 2^32 answers null, so the id is not cut to 32 bits.
  EXPECT_TRUE(signed_in->ok("ai_get_generation", {{"tenantId", "x"}, {"generationId", (1LL << 32) + id}}).is_null());
}

TEST_F(AiLetterCommands, TheTenantIdArgumentMayBeLeftOutAndIsIgnored) {
  chat.queue(Json::array({ChatPeer::answer("Dear reader,", 10)}));
  const Json letter = signed_in->ok("ai_generate_letter", {{"request", {{"prompt", kPrompt}}}});
  const long id = letter.at("generation_id");
  // The session's tenant decides: absent, null or another tenant's id answer alike.
  for (const std::optional<Json>& tenant : {std::optional<Json>(), std::optional<Json>(nullptr),
                                            std::optional<Json>("someone-else")}) {
    const auto with = [&](Json args) {
      if (tenant) args["tenantId"] = *tenant;
      return args;
    };
    const std::string label = tenant ? tenant->dump() : "absent";
    EXPECT_EQ(signed_in->ok("ai_get_quota", with(Json::object())).at("generations_used"), 1) << label;
    const Json rows = signed_in->ok("ai_get_history", with(Json::object()));
    ASSERT_EQ(rows.size(), 1u) << label;
    EXPECT_EQ(rows[0].at("id"), id);
    EXPECT_EQ(signed_in->ok("ai_get_generation", with({{"generationId", id}})).at("result"), "Dear reader,");
  }
  EXPECT_EQ(used(), "1");
}

TEST_F(AiLetterCommands, AViewerCannotGenerateAndNobodyWithoutASession) {
  signed_in->set_role("viewer");
  // The viewer is refused before the model is called and before any history row is written.
  EXPECT_EQ(generate().value("err", ""), "Viewers have read-only access");
  EXPECT_EQ(chat.requests().size(), 0u);
  EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM ai_generation_history"), "0");
  // After logout the quota and history need a session, while the default prompts (4) and the LT
  // placeholders (14) still answer.
  signed_in->ok("auth_logout");
  for (const char* cmd : {"ai_get_quota", "ai_get_history"})
    EXPECT_EQ(signed_in->err(cmd, {{"tenantId", "x"}}), "Not authenticated") << cmd;
  EXPECT_EQ(signed_in->ok("ai_get_default_prompts").size(), 4u);
  EXPECT_EQ(signed_in->ok("ai_get_placeholders", {{"caseType", "LT"}}).size(), 14u);
}

}  // namespace
