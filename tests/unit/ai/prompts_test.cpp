// The built-in prompts, the placeholder lists per case type, the request body and the reply reader.
#include "ai/prompts.hpp"

#include <gtest/gtest.h>

#include "ai/client.hpp"
#include "ai/letter.hpp"

namespace ai {
namespace {

TEST(AiPrompts, FourTemplatesWithTheirExactTexts) {
  const auto prompts = default_prompts();
  ASSERT_EQ(prompts.size(), 4u);
  const std::pair<const char*, std::size_t> expected[] = {{"dui", 871}, {"traffic", 787}, {"criminal", 923}, {"civil", 808}};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(prompts[i].id, expected[i].first);
    EXPECT_EQ(prompts[i].prompt.size(), expected[i].second) << prompts[i].id;
    EXPECT_NE(prompts[i].prompt.find("Recipient's last name  \n"), std::string::npos);
    EXPECT_NE(prompts[i].prompt.back(), '\n');
  }
  EXPECT_EQ(kLetterSystemPrompt.size(), 414u);
  EXPECT_EQ(kDefaultLetterPrompt, prompts[0].prompt);
  EXPECT_EQ(core::to_text(prompts[3].to_json()).substr(0, 85),
            R"({"id":"civil","name":"Civil Litigation","description":"Letter template for civil case)");
}

TEST(AiPrompts, PlaceholdersByCaseType) {
  for (const char* civil : {"Civil", "CIVIL", "lt", "LT", "Landlord-Tenant"}) {
    auto list = get_placeholders_for_case_type(civil);
    ASSERT_EQ(list.size(), 14u) << civil;
    EXPECT_EQ(list.back().placeholder, "{{plaintiff}}");
  }
  for (const char* other : {"Traffic", "Criminal", "Non-Traffic", "", "landlord tenant", " civil"}) {
    auto list = get_placeholders_for_case_type(other);
    ASSERT_EQ(list.size(), 16u) << other;
    EXPECT_EQ(list[12].placeholder, "{{arresting_agency}}");
  }
}

TEST(AiPrompts, PromptLengthsCountBytes) {
  EXPECT_EQ(validate_prompt("   ").error(), "Prompt cannot be empty");
  EXPECT_EQ(validate_prompt(std::string(19, 'a')).error(), "Prompt is too short");
  EXPECT_TRUE(validate_prompt(std::string(20, 'a')));
  EXPECT_TRUE(validate_prompt("\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"));  // 10 letters, 20 bytes
  EXPECT_TRUE(validate_prompt(std::string(10000, 'a')));
  EXPECT_EQ(validate_prompt(std::string(10001, 'a')).error(), "Prompt is too long (max 10000 characters)");
}

TEST(AiClient, RequestBodyAndReplyReading) {
  const AiConfig config{"http://x", "key", "m"};
  EXPECT_EQ(inference_request_body(config, "s", "u", 1, std::nullopt),
            R"({"model":"m","messages":[{"role":"system","content":"s"},{"role":"user","content":"u"}],"max_tokens":1})");
  EXPECT_TRUE(inference_request_body(config, "s", "u", 1, 0.1f).ends_with(R"("max_tokens":1,"temperature":0.1})"));

  auto two = read_inference_reply(
      R"({"choices":[{"index":0,"message":{"role":"a","content":"","extra":1}},{"index":1,"message":{"role":"a","content":"b"}}],"usage":null,"x":{"x":1,"x":2}})",
      config);
  ASSERT_TRUE(two) << two.error().text();
  EXPECT_EQ(two->content, "");
  EXPECT_EQ(two->tokens_used, 0u);
  EXPECT_EQ(two->model, "m");
  auto twice = read_inference_reply(R"({"choices":[{"index":0,"index":1,"message":{"role":"a","content":"b"}}]})", config);
  ASSERT_FALSE(twice);
  EXPECT_TRUE(twice.error().text().starts_with("Request error: Failed to parse response: duplicate field `index`"));
  auto partial_usage = read_inference_reply(R"({"choices":[],"usage":{"total_tokens":3}})", config);
  ASSERT_FALSE(partial_usage);
  EXPECT_EQ(partial_usage.error().text(), "Request error: Failed to parse response: missing field `prompt_tokens`");
}

}  // namespace
}  // namespace ai
