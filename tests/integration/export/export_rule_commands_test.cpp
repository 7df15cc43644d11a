// The export-rule commands through the command harness, signed in through the local identity
// provider: positions, order, updates, toggles, reordering, deletes, other tenants' rules,
// unreadable stored rows, NULL columns and viewers.
#include <gtest/gtest.h>

#include "support/signed_in_harness.hpp"
#include "support/test_database.hpp"

namespace {

using core::Json;
using testing_support::SignedInHarness;

// Builds a rule with an empty AND clause list, a set_value action whose value is the rule's own
// name, no fallback, and enabled. It sets sort_order only when one is given, so leaving it out
// lets the command choose the position.
Json rule_input(const std::string& name, std::optional<int> sort_order = std::nullopt) {
  Json rule = {{"name", name},
               {"target_column", "Fee"},
               {"conditions", {{"logic", "and"}, {"clauses", Json::array()}}},
               {"action", {{"type", "set_value"}, {"value", name}}},
               {"fallback", {{"type", "none"}}},
               {"enabled", true}};
  if (sort_order) rule["sort_order"] = *sort_order;
  return rule;
}

// Each test gets a freshly signed-in harness plus a second tenant, 't-other', that owns one rule,
// 'foreign'. The tests use that rule to show that commands never read or change another tenant's
// rows.
class ExportRuleCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_IDP();
    signed_in = std::make_unique<SignedInHarness>();
    // The foreign rule is written with plain SQL rather than through the commands, so it belongs
    // to 't-other' and not to the signed-in tenant.
    app().exec_script(
        "INSERT INTO tenants (id, name) VALUES ('t-other', 'Other');"
        "INSERT INTO export_rules (id, tenant_id, name, target_column, conditions_json, action_json, fallback_json,"
        " sort_order, created_at, updated_at) VALUES ('foreign', 't-other', 'Theirs', 'Fee', '{}',"
        " '{\"type\":\"set_value\",\"value\":\"x\"}', '{\"type\":\"none\"}', 0, '2025-01-01T00:00:00+00:00',"
        " '2025-01-01T00:00:00+00:00')");
  }

  testing_support::TestDatabase& app() { return signed_in->databases.app; }
  Json create(const Json& rule) { return signed_in->ok("create_export_rule", {{"rule", rule}}); }
  // Returns rule names in the order get_export_rules lists them, which is how the tests check
  // ordering by sort_order.
  std::vector<std::string> names() {
    std::vector<std::string> out;
    for (const auto& r : signed_in->ok("get_export_rules")) out.push_back(r.at("name"));
    return out;
  }
  // Joins name, enabled, sort_order and updated_at into one string, so a single comparison shows
  // whether any of them changed.
  std::string foreign_row() {
    return app().scalar("SELECT name || enabled::text || sort_order::text || updated_at FROM export_rules WHERE id = 'foreign'");
  }

  std::unique_ptr<SignedInHarness> signed_in;
};

TEST_F(ExportRuleCommands, PositionsAreAssignedAndRulesListInOrder) {
  EXPECT_EQ(signed_in->ok("get_export_rules"), Json::array());
  const Json first = create(rule_input("first"));
  EXPECT_EQ(first.at("sort_order"), 0);
  // On create, both timestamps hold the same value.
  EXPECT_EQ(first.at("created_at"), first.at("updated_at"));
  EXPECT_EQ(first.at("tenant_id"), signed_in->tenant_id);
  EXPECT_TRUE(first.at("description").is_null());
  EXPECT_EQ(core::to_text(first.at("action")), R"({"type":"set_value","value":"first"})");
  EXPECT_EQ(create(rule_input("at five", 5)).at("sort_order"), 5);
  // With no position given, the rule goes one past the highest position in use: after 0 and 5 it
  // gets 6.
  EXPECT_EQ(create(rule_input("next")).at("sort_order"), 6);
  // An explicit position is stored even when another rule already holds it, so positions are not
  // unique.
  EXPECT_EQ(create(rule_input("also five", 5)).at("sort_order"), 5);
  EXPECT_EQ(create(rule_input("negative", -2)).at("sort_order"), -2);
  // Rules list by sort_order ascending: -2, 0, 5, 5, 6. The two rules at 5 keep the order in which
  // they were created.
  EXPECT_EQ(names(), (std::vector<std::string>{"negative", "first", "at five", "also five", "next"}));
  EXPECT_EQ(app().scalar("SELECT conditions_json FROM export_rules WHERE name = 'first'"),
            R"({"logic":"and","clauses":[]})");
}

TEST_F(ExportRuleCommands, UpdatesToggleReorderAndDeleteStayInTheTenant) {
  const std::string a = create(rule_input("A", 3)).at("id");
  const std::string b = create(rule_input("B")).at("id");
  Json edited = rule_input("A edited");
  edited["description"] = "why";
  const Json updated = signed_in->ok("update_export_rule", {{"ruleId", a}, {"rule", edited}});
  EXPECT_EQ(updated.at("name"), "A edited");
  EXPECT_EQ(updated.at("sort_order"), 3) << "an update without a position keeps the stored one";
  // An explicit position does replace the stored one.
  edited["sort_order"] = 0;
  EXPECT_EQ(signed_in->ok("update_export_rule", {{"ruleId", a}, {"rule", edited}}).at("sort_order"), 0);
  // A description left out of an update clears the stored one instead of keeping it.
  edited.erase("description");
  EXPECT_TRUE(signed_in->ok("update_export_rule", {{"ruleId", a}, {"rule", edited}}).at("description").is_null());

  const Json off = signed_in->ok("toggle_export_rule", {{"ruleId", b}, {"enabled", false}});
  EXPECT_EQ(off.at("enabled"), false);
  // An id the tenant lacks refuses the whole list, naming that id, and moves nothing.
  const std::string positions = "SELECT string_agg(id || sort_order::text || updated_at, ',' ORDER BY id) FROM export_rules";
  const std::string placed = app().scalar(positions);
  EXPECT_EQ(signed_in->err("reorder_export_rules", {{"ruleIds", {b, "unknown", a}}}), "Export rule not found: unknown");
  EXPECT_EQ(signed_in->err("reorder_export_rules", {{"ruleIds", {b, a, "foreign"}}}), "Export rule not found: foreign");
  EXPECT_EQ(app().scalar(positions), placed);
  // Positions follow list index, so b becomes 0 and a becomes 1. An empty list is also accepted.
  EXPECT_EQ(signed_in->ok("reorder_export_rules", {{"ruleIds", {b, a}}}), Json(nullptr));
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "A edited"}));
  EXPECT_EQ(app().scalar("SELECT sort_order FROM export_rules WHERE id = $1", {a}), "1");
  EXPECT_EQ(signed_in->ok("reorder_export_rules", {{"ruleIds", Json::array()}}), Json(nullptr));

  const std::string before = foreign_row();
  // Update and toggle refuse the other tenant's rule as not found. Delete instead answers false,
  // and the row stays as it was.
  EXPECT_EQ(signed_in->err("update_export_rule", {{"ruleId", "foreign"}, {"rule", edited}}), "Record not found");
  EXPECT_EQ(signed_in->err("toggle_export_rule", {{"ruleId", "foreign"}, {"enabled", false}}), "Record not found");
  EXPECT_EQ(signed_in->ok("delete_export_rule", {{"ruleId", "foreign"}}), false);
  EXPECT_EQ(foreign_row(), before);
  EXPECT_EQ(signed_in->ok("delete_export_rule", {{"ruleId", a}}), true);
  // Delete reports whether it removed a row, so the second delete of the same id gives false.
  EXPECT_EQ(signed_in->ok("delete_export_rule", {{"ruleId", a}}), false);
}

TEST_F(ExportRuleCommands, StoredRowsAreReadStrictlyAndNullColumnsTakeTheirDefaults) {
  const std::string id = create(rule_input("plain")).at("id");
  // Stored NULLs in these columns read back as enabled true, position 0 and override_existing
  // false.
  app().exec("UPDATE export_rules SET enabled = NULL, sort_order = NULL, override_existing = NULL WHERE id = $1", {id});
  const Json listed = signed_in->ok("get_export_rules");
  EXPECT_EQ(listed.at(0).at("enabled"), true);
  EXPECT_EQ(listed.at(0).at("sort_order"), 0);
  EXPECT_EQ(listed.at(0).at("override_existing"), false);

  // A duplicate key in one stored action makes the whole list fail, not just that rule.
  app().exec(R"(UPDATE export_rules SET action_json = '{"type":"set_value","value":"a","value":"b"}' WHERE id = $1)", {id});
  EXPECT_EQ(signed_in->err("get_export_rules"),
            "Invalid data: Invalid action JSON: duplicate field `value` at line 1 column 39");
  // A NULL created_at is reported as a database error. rfind(…, 0) == 0 checks only the message's
  // prefix.
  app().exec("UPDATE export_rules SET action_json = '{\"type\":\"set_value\",\"value\":\"a\"}', created_at = NULL WHERE id = $1", {id});
  EXPECT_EQ(signed_in->err("get_export_rules").rfind("Database error: ", 0), 0u);
}

TEST_F(ExportRuleCommands, ArgumentsAndLimitsAreCheckedBeforeAnythingIsStored) {
  Json no_target = rule_input("x");
  no_target.erase("target_column");
  // Argument decoding fails before any rule validation runs.
  EXPECT_EQ(signed_in->err("create_export_rule", {{"rule", no_target}}),
            "invalid args `rule` for command `create_export_rule`: missing field `target_column`");
  Json wide = rule_input("wide");
  wide["action"] = {{"type", "calculation"}, {"source_field", "claim_amount"}, {"operation", "multiply"},
                    {"operand", 1},          {"round_decimals", 21},          {"output_format", "decimal"}};
  EXPECT_EQ(signed_in->err("create_export_rule", {{"rule", wide}}), "Invalid data: round_decimals must be at most 20");
  // Neither refused create left a row for this tenant.
  EXPECT_EQ(app().scalar("SELECT COUNT(*) FROM export_rules WHERE tenant_id = $1", {signed_in->tenant_id}), "0");
}

TEST_F(ExportRuleCommands, AViewerListsButChangesNothing) {
  const std::string id = create(rule_input("kept")).at("id");
  // The role changes after the rule exists, so every write command below has a real target.
  signed_in->set_role("viewer");
  const std::string before = app().scalar("SELECT string_agg(id || name || enabled::text || sort_order::text || updated_at, ',') FROM export_rules");
  EXPECT_EQ(signed_in->ok("get_export_rules").size(), 1u);
  for (const auto& [cmd, args] : std::vector<std::pair<std::string, Json>>{
           {"create_export_rule", {{"rule", rule_input("new")}}},
           {"update_export_rule", {{"ruleId", id}, {"rule", rule_input("changed")}}},
           {"toggle_export_rule", {{"ruleId", id}, {"enabled", false}}},
           {"reorder_export_rules", {{"ruleIds", {id}}}},
           {"delete_export_rule", {{"ruleId", id}}}})
    EXPECT_EQ(signed_in->err(cmd, args), "Viewers have read-only access") << cmd;
  EXPECT_EQ(app().scalar("SELECT string_agg(id || name || enabled::text || sort_order::text || updated_at, ',') FROM export_rules"), before);
}

// After logout, the list needs a session, but test_export_rule still evaluates the given rule
// against a sample lead. The empty clause list matches, and the output is the set_value value "t".
TEST_F(ExportRuleCommands, TheRuleTestNeedsNoSession) {
  signed_in->ok("auth_logout");
  EXPECT_EQ(signed_in->err("get_export_rules"), "Not authenticated");
  const Json result = signed_in->ok(
      "test_export_rule",
      {{"request", {{"rule", rule_input("t")}, {"sample_lead", {{"Claim Amount", "5000.00"}}}}}});
  EXPECT_EQ(core::to_text(result),
            R"({"matched":true,"output_value":"t","explanation":"Conditions matched successfully. Output calculated for column 'Fee'."})");
}

}  // namespace
