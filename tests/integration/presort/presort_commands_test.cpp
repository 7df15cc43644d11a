// preview_presort and get_presort_quota through the command harness, signed in through the
// local identity provider: the pieces that claimed leads give (validated, enriched, neither,
// another tenant's), both mail classes and the exclusion switch, and the quota's JSON with
// and without limits, against usage recorded today.
#include <gtest/gtest.h>

#include "support/enrichment_setup.hpp"

namespace {

using core::Json;
using testing_support::EnrichmentSetup;

// Each test gets a new enrichment setup whose plan has no presort limits, until a test sets its
// own.
class PresortCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    setup = std::make_unique<EnrichmentSetup>();
    setup->set_limits("max_presorts_daily = NULL, max_presorts_monthly = NULL");
  }
  // A validated claim of lead `id` whose validated address has `zip`.
  std::string validated(int id, const std::string& zip, bool deliverable = true, const std::string& city = "Phila") {
    setup->add_lead(id, id, {{"validated_street", "1 Main St"}, {"validated_city", city.empty() ? Json() : Json(city)},
                             {"validated_state", "PA"}, {"validated_zip", zip}, {"validated_zip4", "1234"},
                             {"address_deliverable", deliverable}, {"street", "9 Old Rd"}, {"city", "Old"},
                             {"state", "PA"}, {"zip", "19103"}});
    const std::string claimed = setup->claim(id, true);
    // The validated flag is set directly on the claim after it is made.
    setup->signed_in->databases.app.exec("UPDATE claimed_leads SET validated = true WHERE id = $1", {claimed});
    return claimed;
  }
  // An enriched claim of lead `id` whose own address has `zip`.
  std::string enriched(int id, const std::string& zip, bool deliverable = true) {
    // Only the lead's own address is set, with the ZIP and deliverable flag given.
    setup->add_lead(id, id, {{"street", "2 Side St"}, {"city", "Phila"}, {"state", "PA"}, {"zip", zip},
                             {"address_deliverable", deliverable}});
    return setup->claim(id, true);
  }
  Json preview(const Json& ids, const std::string& mail_class, bool exclude) {
    return setup->signed_in->ok("preview_presort",
                                {{"claimedLeadIds", ids}, {"mailClass", mail_class}, {"excludeNonDeliverable", exclude}});
  }

  std::unique_ptr<EnrichmentSetup> setup;
};

// Traced for first-class with exclusion: claims 1–10 form the five-digit count of 10. 11 is
// undeliverable and 13's validated ZIP "19103-1234" is invalid, so excluded is 2. 12's "19104-"
// stands alone as the mixed piece. 14, 15, 16, the unknown id and the duplicate add nothing. In
// marketing without exclusion, 11 joins 19103 (five-digit 11), while 13 stays excluded.
TEST_F(PresortCommands, PreviewCountsThePiecesOfTheSelectedClaims) {
  Json ids = Json::array();
  for (int i = 1; i <= 10; ++i) ids.push_back(validated(i, "19103"));
  ids.push_back(enriched(11, "19103-5678", false));  // undeliverable
  ids.push_back(enriched(12, "19104-"));
  ids.push_back(validated(13, "19103-1234"));           // a validated ZIP is kept whole: invalid
  ids.push_back(validated(14, "19103", true, ""));      // no validated city: no piece at all
  setup->add_lead(15, 15, {{"street", "3 Any St"}, {"city", "Phila"}, {"state", "PA"}, {"zip", "19103"}});
  ids.push_back(setup->claim(15, false));               // neither enriched nor validated
  setup->signed_in->databases.app.exec("INSERT INTO tenants (id, name, plan_id) VALUES ('other', 'Other', 'free')");
  setup->add_lead(16, 16, {{"street", "4 Far St"}, {"city", "Phila"}, {"state", "PA"}, {"zip", "19103"}});
  ids.push_back(setup->claim(16, true, "other"));       // another tenant's: ignored
  ids.push_back("no-such-claim");
  ids.push_back(ids[0]);                                // twice: counts once

  EXPECT_EQ(core::to_text(preview(ids, "first-class", true)),
            R"json({"total_pieces":11,"five_digit_count":10,"three_digit_count":0,"aadc_count":0,"mixed_count":1,)json"
            R"json("excluded_count":2,"estimated_savings_percent":32.272728,"meets_minimum":false,)json"
            R"json("warnings":["Only 11 pieces - need 500 for First-Class presort discount",)json"
            R"json("2 addresses excluded (non-deliverable or invalid ZIP)"]})json");
  EXPECT_EQ(core::to_text(preview(ids, "marketing", false)),
            R"json({"total_pieces":12,"five_digit_count":11,"three_digit_count":0,"aadc_count":0,"mixed_count":1,)json"
            R"json("excluded_count":1,"estimated_savings_percent":32.5,"meets_minimum":false,)json"
            R"json("warnings":["Only 12 pieces - need 200 for Marketing Mail presort discount",)json"
            R"json("1 addresses excluded (non-deliverable or invalid ZIP)"]})json");
  // Previews write no usage, so the presort usage stays at zero.
  EXPECT_EQ(setup->usage("presort"), "0/0");  // a preview records nothing
}

TEST_F(PresortCommands, PreviewOfNothingAndItsErrors) {
  // An id that matches nothing gives an all-zero report, not an error. "Marketing" with a capital
  // gets the First-Class minimum of 500, so the mail class match is case-sensitive and an
  // unmatched class is treated as first-class.
  EXPECT_EQ(core::to_text(preview({"unknown"}, "Marketing", true)),
            R"json({"total_pieces":0,"five_digit_count":0,"three_digit_count":0,"aadc_count":0,"mixed_count":0,)json"
            R"json("excluded_count":0,"estimated_savings_percent":0.0,"meets_minimum":false,)json"
            R"json("warnings":["Only 0 pieces - need 500 for First-Class presort discount"]})json");
  const Json args = {{"claimedLeadIds", Json::array()}, {"mailClass", "first-class"}, {"excludeNonDeliverable", true}};
  // Only an empty id list is refused. A list of unknown ids passes, as above.
  EXPECT_EQ(setup->signed_in->err("preview_presort", args), "No leads to preview");
  setup->signed_in->set_role("viewer");  // open to every role
  EXPECT_EQ(preview({"unknown"}, "first-class", true)["total_pieces"], 0);
  EXPECT_EQ(setup->signed_in->ok("get_presort_quota")["allowed"], true);
  setup->signed_in->ok("auth_logout");
  EXPECT_EQ(setup->signed_in->err("preview_presort", args), "Not authenticated");
  EXPECT_EQ(setup->signed_in->err("get_presort_quota"), "Not authenticated");
}

// Usage is summed per event type: 90 + 5 = 95 presort, and the 50 export pieces are not counted.
// With limits 100 and 1000, the remaining counts are 5 and 905.
TEST_F(PresortCommands, QuotaShowsUsageAgainstThePlansLimits) {
  EXPECT_EQ(core::to_text(setup->signed_in->ok("get_presort_quota")),
            R"json({"allowed":true,"requested_count":0,"daily_used":0,"daily_limit":null,"daily_remaining":null,)json"
            R"json("monthly_used":0,"monthly_limit":null,"monthly_remaining":null,"denial_reason":null})json");
  setup->record_usage("presort", 90);
  setup->record_usage("presort", 5);
  setup->record_usage("export", 50);  // another event type does not count
  setup->set_limits("max_presorts_daily = 100, max_presorts_monthly = 1000");
  EXPECT_EQ(core::to_text(setup->signed_in->ok("get_presort_quota")),
            R"json({"allowed":true,"requested_count":0,"daily_used":95,"daily_limit":100,"daily_remaining":5,)json"
            R"json("monthly_used":95,"monthly_limit":1000,"monthly_remaining":905,"denial_reason":null})json");
  // With usage above both limits, remaining is clamped to 0, allowed is false, and the daily
  // reason is reported before the monthly one.
  setup->set_limits("max_presorts_daily = 80, max_presorts_monthly = 90");  // lowered below the usage
  EXPECT_EQ(core::to_text(setup->signed_in->ok("get_presort_quota")),
            R"json({"allowed":false,"requested_count":0,"daily_used":95,"daily_limit":80,"daily_remaining":0,)json"
            R"json("monthly_used":95,"monthly_limit":90,"monthly_remaining":0,)json"
            R"json("denial_reason":"Daily presort limit exceeded. Used: 95, Limit: 80, Requested: 0"})json");
  // With no daily limit, the monthly limit of 90 is the one that denies.
  setup->set_limits("max_presorts_daily = NULL, max_presorts_monthly = 90");
  EXPECT_EQ(setup->signed_in->ok("get_presort_quota")["denial_reason"],
            "Monthly presort limit exceeded. Used: 95, Limit: 90, Requested: 0");
}

}  // namespace
