/*
 * Checks the messages between a page and the program. A posted invocation is parsed into key,
 * command and arguments, and malformed or too deeply nested text is refused. Answers are written
 * as compact JSON under ok or err, event deliveries are built as scripts, and the page key is
 * filled into the bridge script.
 */
#include "shell/bridge_message.hpp"

#include <gtest/gtest.h>

namespace {

using core::Json;

TEST(BridgeMessage, ReadsTheInvocationAPagePosts) {
  auto request = shell::parse_bridge_request(R"({"key":"k1","cmd":"get_leads","args":{"limit":5}})");
  ASSERT_TRUE(request);
  EXPECT_EQ(request->key, "k1");
  EXPECT_EQ(request->cmd, "get_leads");
  EXPECT_EQ(request->args, Json({{"limit", 5}}));

  // Arguments that are no object read as none; a missing key reads as empty.
  auto no_args = shell::parse_bridge_request(R"({"cmd":"x","args":[1,2]})");
  ASSERT_TRUE(no_args);
  EXPECT_EQ(no_args->args, Json::object());
  EXPECT_EQ(no_args->key, "");

  // An empty or non-JSON text, a non-object, a missing cmd and a non-string cmd are each refused.
  for (const char* bad : {"", "not json", "[]", R"({"args":{}})", R"({"cmd":5})"})
    EXPECT_FALSE(shell::parse_bridge_request(bad)) << bad;

  // A page's Uint8Array reaches the command as one binary value.
  auto upload = shell::parse_bridge_request(
      R"({"key":"k","cmd":"storage_upload_file","args":{"path":"/a","data":{"__zizivido_bytes__":"AP8="}}})");
  ASSERT_TRUE(upload);
  EXPECT_EQ(upload->args["data"], Json::binary(std::vector<std::uint8_t>{0, 255}));
}

TEST(BridgeMessage, DeeplyNestedArgumentsAreRefusedBeforeAnyCopy) {
  // 100000 opening brackets exceed the 512-level limit, which the error text names.
  const std::string deep = R"({"cmd":"get_leads","args":{"filter":)" + std::string(100000, '[') +
                           std::string(100000, ']') + "}}";
  auto request = shell::parse_bridge_request(deep);
  ASSERT_FALSE(request);
  EXPECT_EQ(request.error(), "invalid bridge message: JSON nested deeper than 512 levels");
}

TEST(BridgeMessage, AnswersAndEventsAreCompactJson) {
  // Keys keep their insertion order, b before a, so the answer is not re-sorted.
  EXPECT_EQ(shell::answer_text(true, Json({{"b", 1}, {"a", nullptr}})), R"({"ok":{"b":1,"a":null}})");
  EXPECT_EQ(shell::answer_text(false, "Not authenticated"), R"({"err":"Not authenticated"})");
  // A binary value goes out in the same marked base64 form that parse_bridge_request reads in.
  EXPECT_EQ(shell::answer_text(true, Json::binary(std::vector<std::uint8_t>{0, 255})), R"({"ok":{"__zizivido_bytes__":"AP8="}})");
  EXPECT_EQ(shell::event_delivery_script("export:progress", Json({{"step", "x"}})),
            "window.__ZIZIVIDO_IPC_EVENTS__&&window.__ZIZIVIDO_IPC_EVENTS__.deliver(\"export:progress\","
            "{\"step\":\"x\"});");
  // A text that would close the script cannot: JSON strings escape quotes.
  EXPECT_NE(shell::event_delivery_script("e", "\");alert(1);(\"").find(R"(\");alert(1);(\")"), std::string::npos);
}

TEST(BridgeMessage, TheBridgeScriptCarriesThePageKey) {
  std::string script = shell::bridge_script("abc123");
  EXPECT_NE(script.find("const key = \"abc123\";"), std::string::npos);
  // The placeholder must be gone, which shows the key replaced it rather than being added beside
  // it.
  EXPECT_EQ(script.find("@PAGE_KEY@"), std::string::npos);
  EXPECT_NE(script.find("__ZIZIVIDO_IPC__"), std::string::npos);
}

}  // namespace
