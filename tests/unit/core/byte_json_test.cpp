// File contents in JSON: decoded from the text into binary values, written back compact.
#include "core/byte_json.hpp"

#include <gtest/gtest.h>

#include "command/args.hpp"
#include "shell/bytes_codec.hpp"

namespace {

using core::Json;
using Bytes = std::vector<std::uint8_t>;

// Wraps bytes as a JSON binary value, the form that parse_with_bytes produces for a marker object.
Json binary(Bytes bytes) { return Json::binary(std::move(bytes)); }

TEST(ByteJson, CompactValuesAreParsedStraightIntoBinaryValues) {
  const Bytes all = {0, 1, 2, 127, 128, 254, 255};
  // Each object whose only key is the marker and whose value is valid padded base64 becomes a
  // binary value where it stands, at any depth. An empty text gives zero bytes.
  auto parsed = core::parse_with_bytes(
      R"({"path":"/x.bin","data":{"__zizivido_bytes__":"AAECf4D+/w=="},)"
      R"("more":[{"__zizivido_bytes__":""},{"__zizivido_bytes__":"aGk="}],"n":3})");
  ASSERT_TRUE(parsed) << parsed.error();
  EXPECT_EQ(*parsed, Json({{"path", "/x.bin"},
                           {"data", binary(all)},
                           {"more", Json::array({binary({}), binary({'h', 'i'})})},
                           {"n", 3}}));
  // Text without bytes parses as it always did, bad text fails the same way.
  EXPECT_EQ(core::parse_with_bytes(R"({"a":[1,2]})"), core::parse_checked(R"({"a":[1,2]})"));
  // The text lacks its closing brace, so the byte-aware parse has to fail rather than return a
  // partial value.
  EXPECT_FALSE(core::parse_with_bytes(R"({"data":{"__zizivido_bytes__":"aGk="})"));
}

TEST(ByteJson, WhatIsNoCompactValueStaysAsItCame) {
  // Bad base64, extra keys, a number where the text goes, and the marker inside a text.
  for (const std::string text :
       {R"({"data":{"__zizivido_bytes__":"not base64!"}})", R"({"data":{"__zizivido_bytes__":"aGk=","x":1}})",
        R"({"data":{"__zizivido_bytes__":0}})", R"({"note":"{\"__zizivido_bytes__\":\"aGk=\"}"})",
        R"({"data":{"__zizivido_bytes__":"aGk"}})"}) {
    // The unpadded aGk case stays a plain object too, so conversion uses the strict padded decoder
    // and falls back silently instead of failing the parse.
    auto parsed = core::parse_with_bytes(text);
    ASSERT_TRUE(parsed) << text;
    EXPECT_EQ(*parsed, core::parse_checked(text).value()) << text;
  }
}

TEST(ByteJson, BinaryValuesAreWrittenCompactAndReadBackInEveryForm) {
  const Json value = {{"ok", Json::array({binary({104, 105}), "text"})}, {"size", 2}};
  // Binary values are written back as the one-key marker object holding padded base64, which
  // parse_with_bytes turns back into the same value.
  const std::string text = core::to_text_with_bytes(value);
  EXPECT_EQ(text, R"({"ok":[{"__zizivido_bytes__":"aGk="},"text"],"size":2})");
  EXPECT_EQ(core::parse_with_bytes(text), value);
  EXPECT_EQ(core::to_text_with_bytes(binary({})), R"({"__zizivido_bytes__":""})");
  const Json plain = {{"b", 1}, {"a", Json::array({"x", nullptr})}};
  // Without binary values the output equals plain to_text, member order included.
  EXPECT_EQ(core::to_text_with_bytes(plain), core::to_text(plain));

  const Bytes hi = {104, 105};
  // read_bytes accepts the same two bytes in four forms: a binary value, the marker object, an
  // array of integers from 0 to 255, and the shell's own bytes value.
  for (const Json& form : {binary(hi), Json({{"__zizivido_bytes__", "aGk="}}), Json::array({104, 105}),
                           shell::bytes_value(hi)})
    EXPECT_EQ(core::read_bytes(form), hi) << form.dump();
  // A bare base64 string, an integer outside 0 to 255, a string element, or a marker whose content
  // is bad or not a string all give no bytes.
  for (const Json& bad : {Json("aGk="), Json::array({256}), Json::array({-1}), Json::array({"1"}),
                          Json({{"__zizivido_bytes__", "not base64!"}}), Json({{"__zizivido_bytes__", 5}})})
    EXPECT_FALSE(core::read_bytes(bad)) << bad.dump();
}

TEST(ByteJson, ByteArgumentsReachTheCommandAsOneBufferFromEveryForm) {
  const std::vector<app::ArgSpec> specs = {app::arg::text("path"), app::arg::bytes("data")};
  for (Json data : {Json::array({104, 105}), Json({{"__zizivido_bytes__", "aGk="}}), binary({104, 105})}) {
    Json args = {{"path", "/a"}, {"data", data}};
    // normalize_bytes rewrites each argument declared as bytes into a binary value in place,
    // whichever of the three forms it came in, and leaves the path untouched.
    app::arg::normalize_bytes(specs, args);
    ASSERT_TRUE(args["data"].is_binary()) << data.dump();
    const app::Args read(args);
    const auto bytes = read.bytes("data");
    EXPECT_EQ(core::as_text(bytes), "hi");
    // The span points into the binary value stored in args, so args must stay alive and unchanged
    // while bytes is used.
    EXPECT_EQ(bytes.data(), args["data"].get_binary().data());  // the invocation's own buffer
    EXPECT_EQ(args["path"], "/a");
  }
  // A value that holds no bytes stays for the check, which words the refusal as before.
  Json bad = {{"path", "/a"}, {"data", Json::array({1, 300})}};
  app::arg::normalize_bytes(specs, bad);
  // 300 is no byte, so the array is left as it came and the spec's own check refuses it.
  EXPECT_EQ(bad["data"], Json::array({1, 300}));
  EXPECT_FALSE(specs[1].check(bad["data"]));
}

}  // namespace
