// The presort preview's estimate: level counts, the minimum volume of each mail class,
// the savings text in single precision and the warnings in their order.
#include "presort/preview.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {

using presort::MailClass;
using presort::PresortAddress;

struct Group {
  int count;
  std::string zip;
  // Pieces are deliverable unless a group says otherwise.
  bool deliverable = true;
};

// Ids come from out.size(), so they stay unique across groups. Only the id, ZIP and deliverability
// are set.
std::vector<PresortAddress> pieces(const std::vector<Group>& groups) {
  std::vector<PresortAddress> out;
  for (const auto& g : groups)
    for (int i = 0; i < g.count; ++i)
      out.push_back({.claimed_lead_id = fmt::format("c{}", out.size()), .zip5 = g.zip, .is_deliverable = g.deliverable});
  return out;
}

// `count` pieces, one per prefix in [first, first + count), each in ZIP "<prefix>01".
std::vector<Group> one_per_prefix(int first, int count) {
  std::vector<Group> out;
  // "{:03}" zero-pads the prefix, so prefix 7 gives ZIP "00701".
  for (int p = first; p < first + count; ++p) out.push_back({1, fmt::format("{:03}01", p)});
  return out;
}

// The left vector is taken by value and extended, so group lists can be concatenated inside the
// case table.
std::vector<Group> operator+(std::vector<Group> a, const std::vector<Group>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(PresortPreview, EstimatesLevelsSavingsAndWarnings) {
  std::vector<Group> same_prefix;
  // ZIP Codes 19100 to 19124, one piece each, all under prefix 191. No ZIP reaches the five-digit
  // threshold, but the prefix holds 25 pieces.
  for (int i = 0; i < 25; ++i) same_prefix.push_back({1, fmt::format("191{:02}", i)});
  // Ten prefixes of ten different AADC codes (Pittsburgh ... New York), one piece each.
  const std::vector<Group> ten_codes = {{1, "15001"}, {1, "16301"}, {1, "16901"}, {1, "18001"}, {1, "07001"},
                                        {1, "08001"}, {1, "10001"}, {1, "11001"}, {1, "12001"}, {1, "13001"}};
  struct Case {
    const char* name;
    std::vector<Group> groups;
    MailClass mail_class;
    bool exclude;
    const char* json;
  };
  // Worked savings: (12·35 + 8·5) / 20 = 23; (6·15 + 6·5) / 12 = 10; (12·35 + 5·15 + 5·5) / 22 =
  // 23.636364; (5·15 + 6·5) / 11 = 9.545454. The minimums are 500 for First-Class and 200 for
  // Marketing Mail, so 200 First-Class pieces fall short. Warnings come in this order: volume,
  // spread, exclusions. The spread warning is absent when there are zero pieces.
  const Case cases[] = {
      {"12 in one ZIP, 8 in a sibling", {{12, "19103"}, {8, "19104"}}, MailClass::FirstClass, true,
       R"json({"total_pieces":20,"five_digit_count":12,"three_digit_count":0,"aadc_count":0,"mixed_count":8,)json"
       R"json("excluded_count":0,"estimated_savings_percent":22.999998,"meets_minimum":false,)json"
       R"json("warnings":["Only 20 pieces - need 500 for First-Class presort discount"]})json"},
      {"25 ZIPs of one prefix", same_prefix, MailClass::MarketingMail, true,
       R"json({"total_pieces":25,"five_digit_count":0,"three_digit_count":25,"aadc_count":0,"mixed_count":0,)json"
       R"json("excluded_count":0,"estimated_savings_percent":25.0,"meets_minimum":false,)json"
       R"json("warnings":["Only 25 pieces - need 200 for Marketing Mail presort discount",)json"
       R"json("No 5-digit bundles possible - addresses too spread out"]})json"},
      {"12 prefixes of one AADC code", one_per_prefix(150, 12), MailClass::FirstClass, true,
       R"json({"total_pieces":12,"five_digit_count":0,"three_digit_count":0,"aadc_count":6,"mixed_count":6,)json"
       R"json("excluded_count":0,"estimated_savings_percent":10.0,"meets_minimum":false,)json"
       R"json("warnings":["Only 12 pieces - need 500 for First-Class presort discount",)json"
       R"json("No 5-digit bundles possible - addresses too spread out"]})json"},
      {"12 prefixes over small AADC codes", one_per_prefix(100, 5) + one_per_prefix(110, 5) + one_per_prefix(120, 2),
       MailClass::FirstClass, true,
       R"json({"total_pieces":12,"five_digit_count":0,"three_digit_count":0,"aadc_count":0,"mixed_count":12,)json"
       R"json("excluded_count":0,"estimated_savings_percent":5.0,"meets_minimum":false,)json"
       R"json("warnings":["Only 12 pieces - need 500 for First-Class presort discount",)json"
       R"json("No 5-digit bundles possible - addresses too spread out"]})json"},
      {"12 in one ZIP and 10 over other codes", std::vector<Group>{{12, "19103"}} + ten_codes, MailClass::FirstClass,
       true,
       R"json({"total_pieces":22,"five_digit_count":12,"three_digit_count":0,"aadc_count":5,"mixed_count":5,)json"
       R"json("excluded_count":0,"estimated_savings_percent":23.636364,"meets_minimum":false,)json"
       R"json("warnings":["Only 22 pieces - need 500 for First-Class presort discount"]})json"},
      {"a rest of 11 beside a large AADC group", one_per_prefix(150, 11), MailClass::FirstClass, true,
       R"json({"total_pieces":11,"five_digit_count":0,"three_digit_count":0,"aadc_count":5,"mixed_count":6,)json"
       R"json("excluded_count":0,"estimated_savings_percent":9.545454,"meets_minimum":false,)json"
       R"json("warnings":["Only 11 pieces - need 500 for First-Class presort discount",)json"
       R"json("No 5-digit bundles possible - addresses too spread out"]})json"},
      {"200 Marketing Mail pieces", {{200, "19103"}}, MailClass::MarketingMail, true,
       R"json({"total_pieces":200,"five_digit_count":200,"three_digit_count":0,"aadc_count":0,"mixed_count":0,)json"
       R"json("excluded_count":0,"estimated_savings_percent":35.0,"meets_minimum":true,"warnings":[]})json"},
      {"200 First-Class pieces", {{200, "19103"}}, MailClass::FirstClass, true,
       R"json({"total_pieces":200,"five_digit_count":200,"three_digit_count":0,"aadc_count":0,"mixed_count":0,)json"
       R"json("excluded_count":0,"estimated_savings_percent":35.0,"meets_minimum":false,)json"
       R"json("warnings":["Only 200 pieces - need 500 for First-Class presort discount"]})json"},
      {"undeliverable, excluded", {{10, "19103"}, {3, "19103", false}, {2, "1910"}}, MailClass::MarketingMail, true,
       R"json({"total_pieces":10,"five_digit_count":10,"three_digit_count":0,"aadc_count":0,"mixed_count":0,)json"
       R"json("excluded_count":5,"estimated_savings_percent":35.0,"meets_minimum":false,)json"
       R"json("warnings":["Only 10 pieces - need 200 for Marketing Mail presort discount",)json"
       R"json("5 addresses excluded (non-deliverable or invalid ZIP)"]})json"},
      {"undeliverable, kept", {{10, "19103"}, {3, "19103", false}, {2, "1910"}}, MailClass::MarketingMail, false,
       R"json({"total_pieces":13,"five_digit_count":13,"three_digit_count":0,"aadc_count":0,"mixed_count":0,)json"
       R"json("excluded_count":2,"estimated_savings_percent":34.999996,"meets_minimum":false,)json"
       R"json("warnings":["Only 13 pieces - need 200 for Marketing Mail presort discount",)json"
       R"json("2 addresses excluded (non-deliverable or invalid ZIP)"]})json"},
      {"nothing eligible", {{2, "19103-1234"}}, MailClass::FirstClass, true,
       R"json({"total_pieces":0,"five_digit_count":0,"three_digit_count":0,"aadc_count":0,"mixed_count":0,)json"
       R"json("excluded_count":2,"estimated_savings_percent":0.0,"meets_minimum":false,)json"
       R"json("warnings":["Only 0 pieces - need 500 for First-Class presort discount",)json"
       R"json("2 addresses excluded (non-deliverable or invalid ZIP)"]})json"},
      {"no pieces", {}, MailClass::FirstClass, true,
       R"json({"total_pieces":0,"five_digit_count":0,"three_digit_count":0,"aadc_count":0,"mixed_count":0,)json"
       R"json("excluded_count":0,"estimated_savings_percent":0.0,"meets_minimum":false,)json"
       R"json("warnings":["Only 0 pieces - need 500 for First-Class presort discount"]})json"},
  };
  for (const auto& c : cases) {
    // Pieces get ids c0, c1, … in group order.
    const auto input = pieces(c.groups);
    const auto preview = presort::engine::preview_presort(input, c.mail_class, c.exclude);
    EXPECT_EQ(core::to_text(preview.to_json()), c.json) << c.name;
    // Excluded pieces are outside total_pieces, so the four level counts must add up to it.
    EXPECT_EQ(preview.five_digit_count + preview.three_digit_count + preview.aadc_count + preview.mixed_count,
              preview.total_pieces)
        << c.name;
  }
}

TEST(PresortPreview, DoesNotDependOnPieceOrder) {
  // Both the 12 pieces in 19103 and the 11 in 19104 reach ten, alongside a 12-piece group under
  // prefixes 150 and 151 and 4 in 94105.
  auto input = pieces({{12, "19103"}, {11, "19104"}, {3, "15001"}, {9, "15101"}, {4, "94105"}});
  const auto forward = core::to_text(presort::engine::preview_presort(input, MailClass::FirstClass, true).to_json());
  // Reversing the input must leave the JSON unchanged: the preview depends only on counts, not on
  // piece order.
  std::reverse(input.begin(), input.end());
  EXPECT_EQ(core::to_text(presort::engine::preview_presort(input, MailClass::FirstClass, true).to_json()), forward);
}

TEST(MailClass, OnlyTheExactMarketingTextSelectsMarketingMail) {
  EXPECT_EQ(presort::parse_mail_class("marketing"), MailClass::MarketingMail);
  // Case, spaces and the empty text all fall back to First-Class; only the exact lowercase word
  // selects Marketing Mail.
  for (const char* text : {"Marketing", " marketing", "marketing ", "first-class", "", "MARKETING"})
    EXPECT_EQ(presort::parse_mail_class(text), MailClass::FirstClass) << text;
}

}  // namespace
