// The presort engine on a composite fixture (exact bundles, numbers, piece order, statistics
// and savings text) and on the small cases that pin each rule: group sizes, levels,
// facility names, exclusions and their order.
#include "presort/engine.hpp"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace {

using presort::PresortAddress;
using presort::engine::calculate_statistics;
using presort::engine::presort_addresses;

// Every piece shares the same street, city, state, ZIP+4 "1234" and lead id 7, so only the id, the
// ZIP text and deliverability can change how a piece is bundled.
PresortAddress piece(std::string id, std::string zip5, bool deliverable = true) {
  return PresortAddress{.claimed_lead_id = std::move(id),
                        .street = "1 Main St",
                        .city = "Town",
                        .state = "PA",
                        .zip5 = std::move(zip5),
                        .zip4 = "1234",
                        .lead_id = 7,
                        .is_deliverable = deliverable};
}

// `count` pieces "<tag><i>" in `zip`.
void add(std::vector<PresortAddress>& pieces, const std::string& tag, int count, const std::string& zip) {
  // Ids run "<tag>0" to "<tag><count-1>", and all of them are appended together, so the block
  // keeps one position in the input order.
  for (int i = 0; i < count; ++i) pieces.push_back(piece(tag + std::to_string(i), zip));
}

// Each bundle becomes one line: id, level JSON value, prefix, facility name in brackets ("-" when
// absent), piece count, sequence and tray label. Comparing the vectors checks every field and the
// bundle order in one assertion.
std::vector<std::string> bundle_lines(const presort::engine::PresortRun& run) {
  std::vector<std::string> out;
  for (const auto& b : run.bundles)
    out.push_back(fmt::format("{} {} {} [{}] {} {} {}", b.id, presort::level_json_value(b.level), b.zip_prefix,
                              b.facility_name.value_or("-"), b.piece_count, b.sequence, b.tray_label));
  return out;
}

// Each piece becomes its claimed id, its bundle id ("-" if none) and its position in that bundle
// (0 if none).
std::vector<std::string> piece_lines(const presort::engine::PresortRun& run) {
  std::vector<std::string> out;
  for (const auto& p : run.pieces)
    out.push_back(fmt::format("{} {} {}", p.claimed_lead_id, p.bundle_id.value_or("-"), p.bundle_sequence.value_or(0)));
  return out;
}

// Two five-digit ZIP Codes, a three-digit prefix made of two small ZIP Codes (beside one of
// the five-digit groups), an AADC made of two small prefixes, leftovers and exclusions, all
// interleaved so that input order shows in the sequences.
TEST(PresortEngine, BundlesNumbersAndOrdersACompositeRun) {
  std::vector<PresortAddress> input;
  input.push_back(piece("x-undeliverable", "19103", false));
  // Each pass pushes p<i> in 19103, and n<i> in 10001 while i < 10. While i < 6 it also pushes
  // t<i>, to 19106 for even i and 19104 for odd i. That gives 12, 10, 3 and 3 pieces, interleaved.
  for (int i = 0; i < 12; ++i) {
    input.push_back(piece(fmt::format("p{}", i), "19103"));
    if (i < 10) input.push_back(piece(fmt::format("n{}", i), "10001"));
    if (i < 6) input.push_back(piece(fmt::format("t{}", i), i % 2 ? "19104" : "19106"));
  }
  add(input, "u", 5, "19107");  // 191 now holds 6 + 5 loose pieces
  // Four digits only, so this piece is excluded with the invalid-ZIP reason.
  input.push_back(piece("x-short", "1910"));
  add(input, "a", 5, "15001");
  add(input, "b", 5, "15122");  // AADC 150: prefixes 150 and 151, five each
  // The five-digit field holds ZIP+4 text here, which counts as an invalid ZIP.
  input.push_back(piece("x-zip4", "19103-1234"));
  // Prefixes 500 and 070 never reach ten pieces, so m0 to m2 and k0 to k1 end up together in the
  // mixed bundle.
  add(input, "m", 3, "50012");
  add(input, "k", 2, "07001");
  input.push_back(piece("x-bad-and-undeliverable", "abc", false));

  // The second argument is the exclude-non-deliverable flag. It is on here, so the undeliverable
  // pieces are excluded.
  const auto run = presort_addresses(input, true);
  // 10001 comes before 19103 even though a 19103 piece is first in the input. Sequence numbers run
  // 1 to 5 across all levels, and each id ends with its sequence.
  EXPECT_EQ(bundle_lines(run), (std::vector<std::string>{
                                   "5D-10001-1 five-digit 10001 [NEW YORK NY] 10 1 5-DIGIT 10001",
                                   "5D-19103-2 five-digit 19103 [PHILADELPHIA PA] 12 2 5-DIGIT 19103",
                                   "3D-191-3 three-digit 191 [PHILADELPHIA PA] 11 3 3-DIGIT 191",
                                   "AADC-150-4 aadc 150 [PITTSBURGH PA] 10 4 AADC PITTSBURGH PA",
                                   "MIXED-5 mixed-aadc MXD [-] 5 5 MIXED AADC",
                               }));
  // Pieces are listed bundle by bundle, and each bundle's positions restart at 1. Within a bundle,
  // input order holds: t0 to t5 come before u0 to u4, and the b pieces continue at 6 after a0 to
  // a4.
  std::vector<std::string> expected;
  for (int i = 0; i < 10; ++i) expected.push_back(fmt::format("n{} 5D-10001-1 {}", i, i + 1));
  for (int i = 0; i < 12; ++i) expected.push_back(fmt::format("p{} 5D-19103-2 {}", i, i + 1));
  const char* three[] = {"t0", "t1", "t2", "t3", "t4", "t5", "u0", "u1", "u2", "u3", "u4"};
  for (int i = 0; i < 11; ++i) expected.push_back(fmt::format("{} 3D-191-3 {}", three[i], i + 1));
  for (int i = 0; i < 5; ++i) expected.push_back(fmt::format("a{} AADC-150-4 {}", i, i + 1));
  for (int i = 0; i < 5; ++i) expected.push_back(fmt::format("b{} AADC-150-4 {}", i, i + 6));
  const char* mixed[] = {"m0", "m1", "m2", "k0", "k1"};
  for (int i = 0; i < 5; ++i) expected.push_back(fmt::format("{} MIXED-5 {}", mixed[i], i + 1));
  EXPECT_EQ(piece_lines(run), expected);
  // 48 = 10 + 12 + 11 + 10 + 5. The four "x-" pieces appear only among the exclusions.
  ASSERT_EQ(run.pieces.size(), 48u);
  EXPECT_EQ(run.pieces[0].presort_level, presort::PresortLevel::FiveDigit);
  EXPECT_EQ(run.pieces[0].zip4, "1234");  // passed through for the export
  // The last piece is the mixed bundle's last one, k1.
  EXPECT_EQ(run.pieces[47].presort_level, presort::PresortLevel::MixedAadc);

  // The savings is the piece-weighted mean of the level rates seen in the small cases (35, 25, 15
  // and 5). Worked: (22·35 + 11·25 + 10·15 + 5·5) / 48 = 1220 / 48 = 25.41666…, which prints as
  // 25.416656 in single precision. The reasons keep input order. A piece that is undeliverable and
  // has a bad ZIP gets the deliverability reason.
  const auto stats = calculate_statistics(run.pieces, run.bundles, run.exclusions);
  EXPECT_EQ(core::to_text(stats.to_json()),
            R"json({"total_pieces":48,"by_level":{"3-Digit":11,"5-Digit":22,"AADC":10,"Mixed AADC":5},)json"
            R"json("five_digit_bundles":2,"three_digit_bundles":1,"aadc_bundles":1,"mixed_bundles":1,"excluded_pieces":4,)json"
            R"json("estimated_savings_percent":25.416656,"exclusion_reasons":[)json"
            R"json({"claimed_lead_id":"x-undeliverable","reason":"Address not deliverable (CASS validation failed)"},)json"
            R"json({"claimed_lead_id":"x-short","reason":"Invalid ZIP code"},)json"
            R"json({"claimed_lead_id":"x-zip4","reason":"Invalid ZIP code"},)json"
            R"json({"claimed_lead_id":"x-bad-and-undeliverable","reason":"Address not deliverable (CASS validation failed)"}]})json");
  // The mixed bundle serializes its missing facility as null and its prefix as "MXD".
  EXPECT_EQ(core::to_text(run.bundles[4].to_json()),
            R"json({"id":"MIXED-5","level":"mixed-aadc","zip_prefix":"MXD","facility_name":null,"piece_count":5,)json"
            R"json("sequence":5,"tray_label":"MIXED AADC"})json");
}

TEST(PresortEngine, SmallRunsFollowTheGroupRules) {
  struct Case {
    const char* name;
    // The groups are expanded in this order into pieces c0, c1, … by the loop below.
    std::vector<std::pair<int, std::string>> groups;  // pieces per ZIP, in input order
    std::vector<std::string> bundles;
    // A null savings text skips the statistics check for that case.
    const char* savings;
  };
  std::vector<std::pair<int, std::string>> spread;
  // Nine ZIP Codes 50000 to 50008, one piece each, under a prefix with no AADC entry. Nothing
  // reaches ten, so all nine go to the mixed bundle.
  for (int i = 0; i < 9; ++i) spread.push_back({1, fmt::format("500{:02}", i)});
  // The cases cover these rules. Ten pieces in one ZIP make a five-digit bundle, and 250 stay in
  // one bundle. Nine plus one in prefix 191 make a three-digit bundle. Five plus five in prefixes
  // 190 and 191 make an AADC bundle (savings 15). In the last case, 10001 (3) and 10002 (7)
  // combine into prefix 100, while 60601 (2) is mixed.
  const Case cases[] = {
      {"exactly ten", {{10, "19103"}}, {"5D-19103-1 five-digit 19103 [PHILADELPHIA PA] 10 1 5-DIGIT 19103"}, "34.999996"},
      {"nine and one", {{9, "19103"}, {1, "19104"}}, {"3D-191-1 three-digit 191 [PHILADELPHIA PA] 10 1 3-DIGIT 191"}, "25.0"},
      {"never split", {{250, "19103"}}, {"5D-19103-1 five-digit 19103 [PHILADELPHIA PA] 250 1 5-DIGIT 19103"}, "34.999916"},
      {"all small", {{4, "19103"}, {2, "10001"}, {1, "94105"}}, {"MIXED-1 mixed-aadc MXD [-] 7 1 MIXED AADC"}, "5.0000005"},
      {"one AADC of two prefixes", {{5, "19001"}, {5, "19122"}},
       {"AADC-190-1 aadc 190 [PHILADELPHIA PA] 10 1 AADC PHILADELPHIA PA"}, "14.999999"},
      {"unknown prefix, five-digit", {{12, "50012"}}, {"5D-50012-1 five-digit 50012 [UNKNOWN AADC] 12 1 5-DIGIT 50012"}, "34.999992"},
      {"unknown prefix, spread", spread, {"MIXED-1 mixed-aadc MXD [-] 9 1 MIXED AADC"}, "5.0000005"},
      {"numbers run across levels", {{10, "19103"}, {3, "10001"}, {10, "44101"}, {7, "10002"}, {2, "60601"}},
       {"5D-19103-1 five-digit 19103 [PHILADELPHIA PA] 10 1 5-DIGIT 19103",
        "5D-44101-2 five-digit 44101 [CLEVELAND OH] 10 2 5-DIGIT 44101",
        "3D-100-3 three-digit 100 [NEW YORK NY] 10 3 3-DIGIT 100", "MIXED-4 mixed-aadc MXD [-] 2 4 MIXED AADC"},
       nullptr},
      {"empty", {}, {}, "0.0"},
  };
  for (const auto& c : cases) {
    std::vector<PresortAddress> input;
    int n = 0;
    // The counter n continues across groups, so every id in a run is unique.
    for (const auto& [count, zip] : c.groups)
      for (int i = 0; i < count; ++i) input.push_back(piece(fmt::format("c{}", n++), zip));
    const auto run = presort_addresses(input, true);
    EXPECT_EQ(bundle_lines(run), c.bundles) << c.name;
    EXPECT_TRUE(run.exclusions.empty()) << c.name;
    // Inside each bundle the pieces keep input order.
    for (std::size_t i = 1; i < run.pieces.size(); ++i) {
      // Only neighbours in the same bundle are compared. This relies on the engine emitting pieces
      // grouped by bundle, with positions rising by one.
      if (run.pieces[i].bundle_id == run.pieces[i - 1].bundle_id) {
        EXPECT_EQ(*run.pieces[i].bundle_sequence, *run.pieces[i - 1].bundle_sequence + 1) << c.name;
      }
    }
    if (!c.savings) continue;
    const auto stats = calculate_statistics(run.pieces, run.bundles, run.exclusions);
    // Comparing the JSON text pins single-precision rounding. For example, ten five-digit pieces
    // give "34.999996", not 35.
    EXPECT_EQ(core::to_text(stats.to_json()["estimated_savings_percent"]), c.savings) << c.name;
    // No case has exclusions, so total_pieces must equal the number of presorted pieces.
    EXPECT_EQ(stats.total_pieces, run.pieces.size()) << c.name;
  }
}

TEST(PresortEngine, AllMixedKeepsInputOrderAndEmptyStatisticsAreZero) {
  // Two different ZIP Codes, neither with enough volume, so all three share MIXED-1 and keep input
  // order z, y, x.
  std::vector<PresortAddress> input = {piece("z", "94105"), piece("y", "01002"), piece("x", "94105")};
  const auto run = presort_addresses(input, true);
  EXPECT_EQ(piece_lines(run), (std::vector<std::string>{"z MIXED-1 1", "y MIXED-1 2", "x MIXED-1 3"}));

  // With no input, the flag makes no difference and all three lists stay empty.
  const auto empty = presort_addresses({}, false);
  EXPECT_TRUE(empty.pieces.empty() && empty.bundles.empty() && empty.exclusions.empty());
  // With zero pieces, by_level is an empty object and the savings renders as 0.0.
  EXPECT_EQ(core::to_text(calculate_statistics({}, {}, {}).to_json()),
            R"json({"total_pieces":0,"by_level":{},"five_digit_bundles":0,"three_digit_bundles":0,"aadc_bundles":0,)json"
            R"json("mixed_bundles":0,"excluded_pieces":0,"estimated_savings_percent":0.0,"exclusion_reasons":[]})json");
}

TEST(PresortEngine, ExcludesByZipShapeAndDeliverability) {
  struct Case {
    std::string zip;
    bool deliverable;
    bool exclude_non_deliverable;
    const char* reason;  // null: presorted
  };
  // A ZIP must be exactly five ASCII digits. An undeliverable piece with a bad ZIP gets the
  // deliverability reason even when the flag is off. An undeliverable piece with a valid ZIP is
  // kept when the flag is off.
  const Case cases[] = {
      {"1910", true, true, "Invalid ZIP code"},
      {"191030", true, true, "Invalid ZIP code"},
      {"19103-1234", true, true, "Invalid ZIP code"},
      {" 1910", true, true, "Invalid ZIP code"},
      {"1910a", true, true, "Invalid ZIP code"},
      {"1910\xd9\xa3", true, false, "Invalid ZIP code"},  // an Arabic-Indic digit is no ASCII digit
      {"", true, false, "Invalid ZIP code"},
      {"19103", false, true, "Address not deliverable (CASS validation failed)"},
      {"19103", false, false, nullptr},
      {"1910", false, false, "Address not deliverable (CASS validation failed)"},
      {"19103", true, true, nullptr},
  };
  for (const auto& c : cases) {
    // Each case runs a single piece, so a kept piece always lands alone in the mixed bundle.
    const auto run = presort_addresses({piece("only", c.zip, c.deliverable)}, c.exclude_non_deliverable);
    if (c.reason) {
      ASSERT_EQ(run.exclusions.size(), 1u) << c.zip;
      EXPECT_EQ(run.exclusions[0].reason, c.reason) << c.zip;
      EXPECT_EQ(run.exclusions[0].claimed_lead_id, "only");
      EXPECT_TRUE(run.pieces.empty() && run.bundles.empty()) << c.zip;
    } else {
      EXPECT_TRUE(run.exclusions.empty()) << c.zip;
      ASSERT_EQ(run.pieces.size(), 1u) << c.zip;
      EXPECT_EQ(run.pieces[0].bundle_id, "MIXED-1");
    }
  }
}

}  // namespace
