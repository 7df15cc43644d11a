/*
 * Tests the JSON value readers, the record reader and the parsers. Each primitive reader returns
 * its value or a message naming what it found and what it expected; text readers also refuse NUL
 * characters and enforce character limits. The checked, record and strict parsers are each run
 * against nesting past 512 levels, raw NUL bytes and numbers beyond the double range. Large
 * objects are checked for kept member order and for the last value winning on a repeated key.
 */
#include "core/json_reader.hpp"

#include <gtest/gtest.h>

#include "core/json_strict.hpp"

namespace reader = core::reader;
using core::Json;

namespace {

// Dereferences the parse result unchecked, so every text passed in must be valid JSON.
Json j(const char* text) { return *core::parse(text); }

template <class R>
std::string error_of(const R& result) {
  return result ? std::string("<ok>") : result.error();
}

TEST(JsonReader, PrimitiveErrorsNameWhatWasFoundAndExpected) {
  struct Case {
    const char* json;
    std::string (*read)(const Json&);
    const char* expected;
  };
  // Wrong kinds are an invalid type and out-of-range integers an invalid value. Numbers appear in
  // backticks and strings in double quotes with their escapes, while containers are named only as
  // map or sequence. 587.0 fails as i32 because a floating-point token never counts as an integer.
  const Case cases[] = {
      {"5", [](const Json& v) { return error_of(reader::text(v)); }, "invalid type: integer `5`, expected a string"},
      {"null", [](const Json& v) { return error_of(reader::text(v)); }, "invalid type: null, expected a string"},
      {"\"a\\\"b\"", [](const Json& v) { return error_of(reader::boolean(v)); },
       "invalid type: string \"a\\\"b\", expected a boolean"},
      {"1.5", [](const Json& v) { return error_of(reader::i64(v)); }, "invalid type: floating point `1.5`, expected i64"},
      {"587.0", [](const Json& v) { return error_of(reader::i32(v)); }, "invalid type: floating point `587.0`, expected i32"},
      {"2147483648", [](const Json& v) { return error_of(reader::i32(v)); }, "invalid value: integer `2147483648`, expected i32"},
      {"-1", [](const Json& v) { return error_of(reader::u64(v)); }, "invalid value: integer `-1`, expected u64"},
      {"256", [](const Json& v) { return error_of(reader::u8(v)); }, "invalid value: integer `256`, expected u8"},
      {"true", [](const Json& v) { return error_of(reader::f64(v)); }, "invalid type: boolean `true`, expected f64"},
      {"{}", [](const Json& v) { return error_of(reader::text_list(v)); }, "invalid type: map, expected a sequence"},
      {"[\"a\",1]", [](const Json& v) { return error_of(reader::text_list(v)); }, "invalid type: integer `1`, expected a string"},
      {"\"1\"", [](const Json& v) { return error_of(reader::i64(v)); }, "invalid type: string \"1\", expected i64"},
      {"[1]", [](const Json& v) { return error_of(reader::boolean(v)); }, "invalid type: sequence, expected a boolean"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.read(j(c.json)), c.expected) << c.json;
}

TEST(JsonReader, TextsHoldNoNulAndKeepTheirBounds) {
  const std::string nul_refusal =
      "invalid value: a string holding a NUL character, expected a string without NUL characters";
  EXPECT_EQ(error_of(reader::text(j(R"("abc\u0000def")"))), nul_refusal);
  EXPECT_EQ(error_of(reader::long_text(j(R"("\u0000")"))), nul_refusal);
  EXPECT_EQ(error_of(reader::text_list(j(R"(["a", "b\u0000"])"))), nul_refusal);

  // Characters count, not bytes: "é" is two bytes, "😀" four.
  auto three = reader::bounded_text(3);
  // aé😀 is seven bytes but three characters, so a limit of 3 accepts it, while abcd at four
  // characters fails.
  EXPECT_EQ(three(Json("aé😀")).value(), "aé😀");
  EXPECT_EQ(error_of(three(Json("abcd"))), "invalid length 4, expected a string of at most 3 characters");
  EXPECT_EQ(error_of(reader::bounded_text_list(3)(j(R"(["ab", "abcd"])"))),
            "invalid length 4, expected a string of at most 3 characters");
  // A non-string fails on its type before any length is measured.
  EXPECT_EQ(error_of(three(Json(5))), "invalid type: integer `5`, expected a string");

  // The expected message shows kMaxTextChars is 100000. Exactly that many characters pass, one
  // more fails, and long_text accepts twice the limit.
  const std::string most(reader::kMaxTextChars, 'x');
  EXPECT_TRUE(reader::text(Json(most)));
  EXPECT_EQ(error_of(reader::text(Json(most + "x"))),
            "invalid length 100001, expected a string of at most 100000 characters");
  EXPECT_TRUE(reader::long_text(Json(most + most)));
}

TEST(JsonParse, NestingPastTheBoundIsRefusedAtEveryParser) {
  auto nested = [](std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  const std::string too_deep = "JSON nested deeper than 512 levels";
  // The bound is inclusive: 512 levels of brackets pass and 513 fail.
  EXPECT_TRUE(core::parse_checked(nested(512)));
  EXPECT_EQ(core::parse_checked(nested(513)).error(), too_deep);
  // Deep enough to overflow any stack that a recursive copy or write would use.
  const std::string hostile = "{\"args\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
  EXPECT_EQ(core::parse_checked(hostile).error(), too_deep);
  EXPECT_FALSE(core::parse(hostile));
  // A truncated text gets the generic message, which is distinct from the depth refusal.
  EXPECT_EQ(core::parse_checked("{\"a\":").error(), "invalid JSON");

  auto any_field = [](std::string_view) { return true; };
  EXPECT_EQ(core::parse_record_text(hostile, any_field).error(), too_deep);
  // The record parser counts the outer object as one level, so 511 nested arrays inside it reach
  // exactly 512 and pass.
  EXPECT_TRUE(core::parse_record_text("{\"a\":" + nested(511) + "}", any_field));

  // Outside services' answers: as deep inside a key that is not checked for duplicates, and
  // inside an object that grows after it (growing copies the values already in it).
  const std::string reply = "{\"choices\":[{\"message\":{\"content\":" + std::string(100000, '[') +
                            std::string(100000, ']') + ",\"role\":\"x\"}}]}";
  // The callback chooses which keys are checked for duplicates. Content is not among them, yet it
  // is still refused for depth.
  auto strict = core::parse_strict_text(reply, [](std::string_view key) { return key == "role"; });
  ASSERT_FALSE(strict);
  EXPECT_EQ(strict.error().message, too_deep);
  EXPECT_EQ(core::parse_strict_text(hostile).error().message, too_deep);
  // The [ inside the string value of b does not count toward the depth.
  EXPECT_TRUE(core::parse_strict_text("{\"a\":" + nested(511) + ",\"b\":\"[\"}"));
  // The place named is the bracket that goes too deep; brackets inside strings do not count.
  EXPECT_EQ(core::parse_strict_text("{\"a\":\"[[[\",\"b\":" + nested(512) + "}").error().text(),
            too_deep + " at line 1 column 527");
}

TEST(JsonParse, ANulByteIsRefusedAtEveryParser) {
  using namespace std::string_literals;
  // The library stops at a NUL as at the end of the text, so what follows was never read:
  // stray closing brackets and half keys once crashed the strict parser's duplicate check.
  const std::string nul = "a NUL character, which JSON text never holds";
  const struct {
    std::string text;
    const char* place;
  } cases[] = {
      {"{\"choices\":[]}\0\1\0[[[[Z"s, " at line 1 column 15"},
      {"44\0\0x}}"s, " at line 1 column 3"},
      {"{\"type\":\"none\"}\0\n{\"ty\0\":"s, " at line 1 column 16"},
      {"\0{}"s, " at line 1 column 1"},
      {"{\"a\":\"x\0y\"}"s, " at line 1 column 8"},
  };
  // Each column points at the first raw NUL itself: in 44\0 it is the third character.
  for (const auto& c : cases) {
    EXPECT_EQ(error_of(core::parse_checked(c.text)), "invalid JSON");
    EXPECT_EQ(error_of(core::parse_record_text(c.text, [](std::string_view) { return true; })), nul);
    auto strict = core::parse_strict_text(c.text);
    ASSERT_FALSE(strict);
    EXPECT_EQ(strict.error().text(), nul + c.place);
  }
  // An escaped NUL inside a string is text like any other.
  auto escaped = core::parse_strict_text(R"({"a":"x\u0000y"})");
  ASSERT_TRUE(escaped);
  EXPECT_EQ((*escaped)["a"], "x\0y"s);
}

TEST(JsonParse, ANumberPastTheDoubleRangeIsRefusedAtEveryParser) {
  // The library reports it apart from syntax errors; it once escaped the strict parser.
  for (const char* text : {"1e400", "{\"a\":-44444444444444e4989434581123188}"}) {
    // The token starts at the first - or 1 in the text and ends before any closing brace, which
    // gives the number quoted in the expected message.
    const std::string token = std::string(text).substr(std::string(text).find_first_of("-1"));
    const std::string message = "number overflow parsing '" + token.substr(0, token.find('}')) + "'";
    // Here too, checked parsing hides the cause, while the record and strict parsers pass on the
    // overflow message.
    EXPECT_EQ(error_of(core::parse_checked(text)), "invalid JSON") << text;
    EXPECT_EQ(error_of(core::parse_record_text(text, [](std::string_view) { return true; })), message);
    auto strict = core::parse_strict_text(text);
    ASSERT_FALSE(strict) << text;
    EXPECT_EQ(strict.error().message, message);
  }
  // Column 5 is the last character of 1e400 on the second line, not its first.
  EXPECT_EQ(core::parse_strict_text("[1,\n1e400]").error().text(), "number overflow parsing '1e400' at line 2 column 5");
}

TEST(JsonParse, ObjectsOfManyMembersKeepOrderAndTheLastValueOfAKeyGivenTwice) {
  // Built member by member with an index, where looking each key up among the members before
  // it took minutes for an answer of 100,000 keys.
  std::string text = "{";
  // 100000 distinct keys, then a repeat of k7 and a small nested object. The repeat must leave k7
  // at its first position but take the later value.
  for (int i = 0; i < 100000; ++i) text += "\"k" + std::to_string(i) + "\":" + std::to_string(i) + ",";
  text += "\"k7\":\"again\",\"k\":{\"a\":1,\"b\":2,\"a\":3}}";
  auto value = core::parse_checked(text);
  ASSERT_TRUE(value);
  ASSERT_EQ(value->size(), 100001u);
  EXPECT_EQ(std::next(value->begin(), 7).key(), "k7");
  EXPECT_EQ((*value)["k7"], "again");
  EXPECT_EQ((*value)["k99999"], 99999);
  // Within the small object, the repeated a likewise keeps its first position and takes its last
  // value.
  EXPECT_EQ(core::to_text((*value)["k"]), R"({"a":3,"b":2})");  // a small object likewise

  // The record parser refuses a duplicate only for keys the callback selects, and only at the top
  // level, as the nested a case shows.
  EXPECT_EQ(error_of(core::parse_record_text(text, [](std::string_view key) { return key == "k7"; })),
            "duplicate field `k7`");
  EXPECT_TRUE(core::parse_record_text(text, [](std::string_view key) { return key == "a"; }));  // not top level
  auto strict = core::parse_strict_text(text, [](std::string_view key) { return key == "k7"; });
  ASSERT_FALSE(strict);
  EXPECT_EQ(strict.error().message, "duplicate field `k7`");
}

TEST(JsonReader, IntegersAcceptTheirWholeRange) {
  // Both ends of i64 pass and one past INT64_MAX fails. u64 takes its maximum, and an integer
  // token reads as f64.
  EXPECT_EQ(reader::i64(j("-9223372036854775808")).value(), INT64_MIN);
  EXPECT_EQ(reader::i64(j("9223372036854775807")).value(), INT64_MAX);
  EXPECT_FALSE(reader::i64(j("9223372036854775808")));
  EXPECT_EQ(reader::u64(j("18446744073709551615")).value(), UINT64_MAX);
  EXPECT_EQ(reader::i32(j("-2147483648")).value(), INT32_MIN);
  EXPECT_EQ(reader::f64(j("150000")).value(), 150000.0);
}

TEST(JsonReader, OptionalTakesNullAsAbsent) {
  // Null means absent; any other value must pass the inner reader and carries its refusal
  // unchanged.
  EXPECT_EQ(reader::optional(j("null"), reader::text).value(), std::nullopt);
  EXPECT_EQ(reader::optional(j("\"x\""), reader::text).value(), "x");
  EXPECT_EQ(error_of(reader::optional(j("3"), reader::text)), "invalid type: integer `3`, expected a string");
}

struct Sample {
  std::string name;
  std::optional<std::string> note;
  std::vector<std::int64_t> ids;

  // name is required, note optional and ids defaulted to empty; the count 3 appears in the
  // array-length refusals.
  static reader::Result<Sample> read(const Json& v) {
    Sample s;
    reader::RecordReader r(v, "Sample", 3);
    r.required("name", s.name, reader::text);
    r.optional("note", s.note, reader::text);
    r.defaulted("ids", s.ids, reader::i64_list);
    if (auto done = r.finish(); !done) return std::unexpected(done.error());
    return s;
  }
};

TEST(RecordReader, ReadsObjectsByKeyAndIgnoresOtherKeys) {
  // The unknown key zzz is skipped, and the missing note becomes nullopt.
  auto s = Sample::read(j(R"({"zzz":1,"ids":[4],"name":"n"})")).value();
  EXPECT_EQ(s.name, "n");
  EXPECT_EQ(s.note, std::nullopt);
  EXPECT_EQ(s.ids, std::vector<std::int64_t>{4});
}

TEST(RecordReader, KeyGivenTwiceKeepsItsLastValue) {
  // A repeated key keeps its later value here, as in the parser.
  EXPECT_EQ(Sample::read(j(R"({"name":"a","name":"b"})")).value().name, "b");
}

TEST(RecordReader, ReadsArraysInFieldOrder) {
  auto s = Sample::read(j(R"(["n","x",[1,2]])")).value();
  EXPECT_EQ(s.note, "x");
  EXPECT_EQ(s.ids.size(), 2u);
  // Only the trailing defaulted field may be left out of an array: two elements pass, while one
  // element is refused in the next test.
  EXPECT_TRUE(Sample::read(j(R"(["n",null])")));  // a defaulted list may be left out
}

TEST(RecordReader, RefusalsCarryTheReadersTexts) {
  // Short arrays name the full field count, while long arrays get their own message about fewer
  // elements.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"note":"x"})", "missing field `name`"},
      {R"({"name":"n","ids":null})", "invalid type: null, expected a sequence"},
      {R"(["n"])", "invalid length 1, expected struct Sample with 3 elements"},
      {R"([])", "invalid length 0, expected struct Sample with 3 elements"},
      {R"(["n",null,[],4])", "invalid length 4, expected fewer elements in array"},
      {R"("n")", "invalid type: string \"n\", expected struct Sample"},
      {R"(null)", "invalid type: null, expected struct Sample"},
  };
  for (const auto& [json, expected] : cases) EXPECT_EQ(error_of(Sample::read(j(json))), expected) << json;
}

TEST(JsonReader, UnknownVariantListsTheExpectedNames) {
  // Three or more names are joined with commas; exactly two are joined with or.
  EXPECT_EQ(reader::unknown_variant("x", {"none", "mailgun", "sendgrid"}),
            "unknown variant `x`, expected one of `none`, `mailgun`, `sendgrid`");
  EXPECT_EQ(reader::unknown_variant("x", {"a", "b"}), "unknown variant `x`, expected `a` or `b`");
}

TEST(JsonWriter, WritesCompactOrderedAndNullForNonFinite) {
  Json record;
  record["b"] = 1;
  // NaN and an empty optional both become null, and the insertion order b, a, c, d survives into
  // the output.
  record["a"] = core::number_or_null(std::nan(""));
  record["c"] = core::nullable(std::optional<std::string>{});
  record["d"] = Json::array();
  EXPECT_EQ(core::to_text(record), R"({"b":1,"a":null,"c":null,"d":[]})");
  Json flat{{"id", "t"}};
  // flatten_into appends the second object's members after the existing ones, null values
  // included.
  core::flatten_into(flat, Json{{"plan_id", "free"}, {"max", nullptr}});
  EXPECT_EQ(core::to_text(flat), R"({"id":"t","plan_id":"free","max":null})");
  // A byte that is not valid UTF-8 is written as the replacement character U+FFFD.
  EXPECT_EQ(core::to_text(Json(std::string("a\xff"))), "\"a\xEF\xBF\xBD\"");
}

}  // namespace
