// The mail piece of a claimed lead: the validated address of a validated claim (its ZIP kept
// whole), the enriched address split at its hyphens, and no piece without a full address.
#include "presort/pieces.hpp"

#include <gtest/gtest.h>

namespace {

// The enriched and validated addresses differ in every field, so each description shows which set
// was taken. Deliverability is left unset.
models::Lead lead() {
  models::Lead l;
  l.id = 42;
  l.defendant_street = "1 Enriched St";
  l.defendant_city = "Enriched";
  l.defendant_state = "NJ";
  l.defendant_zip = "08001-2345";
  l.defendant_validated_street = "2 Valid Ave";
  l.defendant_validated_city = "Valid";
  l.defendant_validated_state = "PA";
  l.defendant_validated_zip = "19103";
  l.defendant_validated_zip4 = "6789";
  return l;
}

// Fields are joined with "|". ZIP+4 appears in brackets, or as "-" when absent. "|bundled" would
// flag any presort field that is already set, and no expected text has it.
std::string describe(const std::optional<presort::PresortAddress>& p) {
  if (!p) return "none";
  return p->claimed_lead_id + "|" + std::to_string(p->lead_id) + "|" + p->street + "|" + p->city + "|" + p->state +
         "|" + p->zip5 + "|" + (p->zip4 ? "[" + *p->zip4 + "]" : "-") + "|" + (p->is_deliverable ? "yes" : "no") +
         (p->presort_level || p->bundle_id || p->bundle_sequence ? "|bundled" : "");
}

TEST(PresortPieces, TakeTheAddressTheClaimVouchesFor) {
  struct Case {
    const char* what;
    bool validated, enriched;
    void (*change)(models::Lead&);
    const char* piece;
  };
  // A validated claim takes the validated address with its ZIP whole and ZIP+4 from its own field.
  // If that address is incomplete, no piece results, and the enriched one is not tried. An
  // enriched ZIP is split at hyphens: "08001-2345" gives 08001 and [2345]; "08001-" gives an empty
  // ZIP+4; "08001-23-45" keeps only "23". Unset deliverability reads as "no".
  const Case cases[] = {
      {"validated", true, true, [](models::Lead&) {}, "c|42|2 Valid Ave|Valid|PA|19103|[6789]|no"},
      {"validated, deliverable", true, false, [](models::Lead& l) { l.defendant_address_deliverable = true; },
       "c|42|2 Valid Ave|Valid|PA|19103|[6789]|yes"},
      {"validated, ZIP+4 kept whole", true, false, [](models::Lead& l) { l.defendant_validated_zip = "19103-1234"; },
       "c|42|2 Valid Ave|Valid|PA|19103-1234|[6789]|no"},
      {"validated, no ZIP+4", true, false, [](models::Lead& l) { l.defendant_validated_zip4.reset(); },
       "c|42|2 Valid Ave|Valid|PA|19103|-|no"},
      {"validated without a city: the enriched one is not tried", true, true,
       [](models::Lead& l) { l.defendant_validated_city.reset(); }, "none"},
      {"enriched", false, true, [](models::Lead&) {}, "c|42|1 Enriched St|Enriched|NJ|08001|[2345]|no"},
      {"enriched, plain ZIP", false, true, [](models::Lead& l) { l.defendant_zip = "08001"; },
       "c|42|1 Enriched St|Enriched|NJ|08001|-|no"},
      {"enriched, trailing hyphen", false, true, [](models::Lead& l) { l.defendant_zip = "08001-"; },
       "c|42|1 Enriched St|Enriched|NJ|08001|[]|no"},
      {"enriched, two hyphens", false, true, [](models::Lead& l) { l.defendant_zip = "08001-23-45"; },
       "c|42|1 Enriched St|Enriched|NJ|08001|[23]|no"},
      {"enriched, deliverable false", false, true, [](models::Lead& l) { l.defendant_address_deliverable = false; },
       "c|42|1 Enriched St|Enriched|NJ|08001|[2345]|no"},
      {"enriched without a street", false, true, [](models::Lead& l) { l.defendant_street.reset(); }, "none"},
      {"enriched without a ZIP", false, true, [](models::Lead& l) { l.defendant_zip.reset(); }, "none"},
      {"neither", false, false, [](models::Lead&) {}, "none"},
  };
  for (const auto& c : cases) {
    // The claim's lead_id 42 matches the lead built by lead().
    models::ClaimedLead claimed{.id = "c", .lead_id = 42};
    claimed.validated = c.validated;
    claimed.enriched = c.enriched;
    models::Lead l = lead();
    c.change(l);
    EXPECT_EQ(describe(presort::build_piece(claimed, l)), c.piece) << c.what;
  }
}

TEST(PresortPieces, FollowLeadOrderAndTheLaterClaimOfALead) {
  std::vector<models::ClaimedLead> claimed(3);
  claimed[0] = {.id = "first", .lead_id = 42, .enriched = true};
  claimed[1] = {.id = "second", .lead_id = 42, .enriched = true};
  claimed[2] = {.id = "other", .lead_id = 7, .enriched = true};
  models::Lead a = lead(), b = lead(), orphan = lead();
  b.id = 7;
  orphan.id = 99;  // no claimed lead: no piece
  // The leads are passed in the order b, orphan, a, and the pieces follow that order. The orphan
  // has no claim and yields nothing. Lead 42 is claimed twice, and the later claim "second" is the
  // one kept.
  const auto pieces = presort::build_pieces({b, orphan, a}, presort::claimed_by_lead(claimed));
  ASSERT_EQ(pieces.size(), 2u);
  EXPECT_EQ(pieces[0].claimed_lead_id, "other");
  EXPECT_EQ(pieces[1].claimed_lead_id, "second");
  // lead_ids_of keeps claim order and duplicates.
  EXPECT_EQ(presort::lead_ids_of(claimed), (std::vector<std::int64_t>{42, 42, 7}));
}

}  // namespace
