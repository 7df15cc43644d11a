/*
 * Tests the table-driven record mapping. A tuple of field descriptors, each holding a key, a
 * member pointer and a reader, drives both directions. One direction writes a struct to an ordered
 * JSON object; the other reads the struct from an object or from a positional array. Reading
 * through the table is compared with the hand-written RecordReader sequence over the same fields,
 * so the two paths must agree on values and on every error text.
 */
#include "core/json_fields.hpp"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using core::Json;
namespace reader = core::reader;
namespace json_fields = core::json_fields;

// A custom field type brings its own to_json and read. It writes kind:<name> but reads the bare
// name, so its written form does not read back unchanged.
struct Kind {
  std::string name;
  Json to_json() const { return Json("kind:" + name); }
  static reader::Result<Kind> read(const Json& v) {
    auto text = reader::text(v);
    if (!text) return std::unexpected(text.error());
    return Kind{*text};
  }
};

struct Sample {
  std::string zeta;  // keys out of alphabetical order: the table's order is the output's
  std::optional<std::int32_t> alpha;
  // 7 is what a defaulted field keeps when its key is absent, as the expected [7] outputs show.
  std::vector<std::int64_t> ids{7};
  Kind kind;
  double ratio = 0;
};

// The position of each entry fixes both the key order in the output and the element position read
// from an array.
constexpr auto kFields = std::tuple{
    json_fields::required("zeta", &Sample::zeta, reader::text),
    json_fields::optional("alpha", &Sample::alpha, reader::i32),
    json_fields::defaulted("ids", &Sample::ids, reader::i64_list),
    json_fields::required("kind", &Sample::kind, Kind::read),
    json_fields::required("ratio", &Sample::ratio, reader::f64),
};

// The same record read field by field, as the records read themselves without the table.
reader::Result<Sample> read_by_hand(const Json& value) {
  Sample s;
  // The record name and field count appear in the refusals for non-objects and for arrays of the
  // wrong length.
  reader::RecordReader r(value, "Sample", 5);
  r.required("zeta", s.zeta, reader::text);
  r.optional("alpha", s.alpha, reader::i32);
  r.defaulted("ids", s.ids, reader::i64_list);
  r.required("kind", s.kind, Kind::read);
  r.required("ratio", s.ratio, reader::f64);
  // Refusals only come out through finish, so the field calls above need no checks between them.
  if (auto done = r.finish(); !done) return std::unexpected(done.error());
  return s;
}

std::string outcome(const reader::Result<Sample>& read) {
  if (!read) return "error: " + read.error();
  // A successful read is written back through the table, so both readers' outcomes compare as the
  // same kind of text.
  Json shown = json_fields::write(*read, kFields);
  return core::to_text(shown);
}

TEST(JsonFields, WritesEveryFieldInTableOrder) {
  Sample s{"z", std::nullopt, {1, 2}, Kind{"k"}, 0.5};
  EXPECT_EQ(core::to_text(json_fields::write(s, kFields)),
            R"({"zeta":"z","alpha":null,"ids":[1,2],"kind":"kind:k","ratio":0.5})");
  s.alpha = 3;
  // NaN has no JSON form and is expected to be written as null.
  s.ratio = std::nan("");
  EXPECT_EQ(core::to_text(json_fields::write(s, kFields)),
            R"({"zeta":"z","alpha":3,"ids":[1,2],"kind":"kind:k","ratio":null})");
  EXPECT_TRUE(json_fields::write(s, kFields)["ratio"].is_null());
}

TEST(JsonFields, ReadsAsTheRecordReaderDoesWithTheSameTexts) {
  // Unknown keys are ignored and input key order does not matter. A missing optional becomes null,
  // and a missing defaulted list keeps [7]. A ratio of 1 is written as 1.0 because the field is a
  // double.
  const std::pair<const char*, const char*> cases[] = {
      {R"({"zeta":"z","kind":"k","ratio":1})", R"({"zeta":"z","alpha":null,"ids":[7],"kind":"kind:k","ratio":1.0})"},
      {R"({"ratio":2,"kind":"k","alpha":null,"zeta":"z","other":1})",
       R"({"zeta":"z","alpha":null,"ids":[7],"kind":"kind:k","ratio":2.0})"},
      {R"(["z",4,[],"k",3])", R"({"zeta":"z","alpha":4,"ids":[],"kind":"kind:k","ratio":3.0})"},
      {R"({"kind":"k","ratio":1})", "error: missing field `zeta`"},
      {R"({"zeta":"z","ratio":1})", "error: missing field `kind`"},
      {R"({"zeta":"z","alpha":"4","kind":"k","ratio":1})",
       "error: invalid type: string \"4\", expected i32"},
      {R"({"zeta":"z","ids":null,"kind":"k","ratio":1})", "error: invalid type: null, expected a sequence"},
      {R"(["z"])", "error: invalid length 1, expected struct Sample with 5 elements"},
      {R"(["z",null,[],"k",1,0])", "error: invalid length 6, expected fewer elements in array"},
      {R"(7)", "error: invalid type: integer `7`, expected struct Sample"},
  };
  for (const auto& [json, expected] : cases) {
    const Json value = *core::parse(json);
    EXPECT_EQ(outcome(json_fields::read<Sample>(value, "Sample", kFields)), expected) << json;
    // Besides its expected text, each case must match the hand-written reader exactly, so the
    // table and the RecordReader cannot drift apart.
    EXPECT_EQ(outcome(json_fields::read<Sample>(value, "Sample", kFields)), outcome(read_by_hand(value))) << json;
  }
}

TEST(JsonFields, WhatIsWrittenReadsBackInBothForms) {
  const Sample s{"z", 9, {3}, Kind{"k"}, 1.25};
  const Json written = json_fields::write(s, kFields);
  // The kind is written in another form than it is read in; the rest goes back as written.
  Json object = written;
  object["kind"] = "k";
  Json array = Json::array();
  // items() follows the table's order here, so pushing the values in turn builds the positional
  // array form.
  for (const auto& [key, value] : object.items()) array.push_back(value);
  for (const Json& sent : {object, array}) {
    auto read = json_fields::read<Sample>(sent, "Sample", kFields);
    ASSERT_TRUE(read) << read.error();
    // Both the object and the array form must write back the very object that was first written.
    EXPECT_EQ(json_fields::write(*read, kFields), written) << sent;
  }
}

}  // namespace
