// Records sent as command arguments are read with their own readers before any body runs.
#include <gtest/gtest.h>

#include "support/harness_process.hpp"

using core::Json;
using testing_support::HarnessProcess;

namespace {

// A settings record that the reader accepts (the second test sends it unchanged and reaches the
// body); cases change one key of it so that each expected text concerns that key alone.
const Json kSettings = {{"provider", "custom_smtp"}, {"enabled", true},        {"smtp_host", "smtp.example.test"},
                        {"smtp_port", 587},          {"smtp_use_tls", true},   {"from_email", "firm@example.test"}};

// Returns an altered copy and leaves the shared constant untouched, so one case's change never
// leaks into another.
Json settings_with(const std::string& key, const Json& value) {
  Json s = kSettings;
  s[key] = value;
  return s;
}

// Each case gives a command, its arguments and the exact text expected in the answer's "err"
// field, so any change to the readers' wording, field order or integer widths breaks a match here.
TEST(RecordArgs, MalformedRecordsAreRefusedWithTheReadersText) {
  // A plain aggregate, so each entry of the table below is built with brace initialisation in
  // field order.
  struct Case {
    const char* cmd;
    Json args;
    const char* expected;
  };
  // In the fifth case both `filter` and `limit` are bad but only `filter` is named, so the text
  // fixes that `filter` is read first and that reading stops at the first failure; 4294967296 is
  // one past the unsigned 32-bit range, which is reported as an invalid value rather than an
  // invalid type as 587.5 is.
  const Case cases[] = {
      {"get_leads", {{"filter", {{"counties", nullptr}}}},
       "invalid args `filter` for command `get_leads`: invalid type: null, expected a sequence"},
      {"get_leads", {{"filter", {{"include_lead_ids", {1.5}}}}, {"limit", 10}},
       "invalid args `filter` for command `get_leads`: invalid type: floating point `1.5`, expected i64"},
      {"get_leads", {{"filter", "Criminal"}},
       "invalid args `filter` for command `get_leads`: invalid type: string \"Criminal\", expected struct LeadFilter"},
      {"get_leads", {{"filter", Json::array({Json::array(), Json::array(), Json::array()})}},
       "invalid args `filter` for command `get_leads`: invalid length 3, expected struct LeadFilter with 22 elements"},
      {"get_leads", {{"filter", {{"has_felony", "yes"}}}, {"limit", "x"}},
       "invalid args `filter` for command `get_leads`: invalid type: string \"yes\", expected a boolean"},
      {"get_lead_ids_filtered", {{"filter", nullptr}},
       "invalid args `filter` for command `get_lead_ids_filtered`: invalid type: null, expected struct LeadFilter"},
      {"get_contextual_filter_options", {{"filter", {{"courts", {7}}}}},
       "invalid args `filter` for command `get_contextual_filter_options`: invalid type: integer `7`, expected a string"},
      {"create_saved_search", {{"name", "DUIs"}, {"filters", {{"statutes", "75"}}}},
       "invalid args `filters` for command `create_saved_search`: invalid type: string \"75\", expected a sequence"},
      {"save_email_settings", {{"settings", settings_with("provider", "gmail")}},
       "invalid args `settings` for command `save_email_settings`: unknown variant `gmail`, expected one of "
       "`none`, `mailgun`, `sendgrid`, `google_smtp`, `custom_smtp`"},
      {"save_email_settings", {{"settings", {{"provider", "none"}, {"enabled", false}}}},
       "invalid args `settings` for command `save_email_settings`: missing field `smtp_use_tls`"},
      {"save_email_settings", {{"settings", settings_with("smtp_port", 587.5)}},
       "invalid args `settings` for command `save_email_settings`: invalid type: floating point `587.5`, expected i32"},
      {"save_email_settings", {{"settings", settings_with("smtp_port", 4294967296LL)}},
       "invalid args `settings` for command `save_email_settings`: invalid value: integer `4294967296`, expected i32"},
      {"save_email_settings", {{"settings", Json::array({"none", false, nullptr})}},
       "invalid args `settings` for command `save_email_settings`: invalid length 3, expected struct EmailSettings "
       "with 13 elements"},
      {"test_email_connection", {{"settings", settings_with("enabled", nullptr)}, {"testRecipient", "a@b.test"}},
       "invalid args `settings` for command `test_email_connection`: invalid type: null, expected a boolean"},
  };
  // One process answers every case in turn, so a refused call must leave it ready for the next;
  // finish() returning 0 then checks that it exits cleanly after all of them.
  HarnessProcess harness;
  // The streamed command and arguments name the failing case, since the loop otherwise reports
  // only the mismatched texts.
  for (const auto& c : cases) EXPECT_EQ(harness.call(c.cmd, c.args)["err"], c.expected) << c.cmd << " " << c.args;
  EXPECT_EQ(harness.finish(), 0);
}

// "Not authenticated" can only come from a command body, so reaching it shows that each record got
// past decoding.
TEST(RecordArgs, WellFormedRecordsReachTheCommand) {
  // The bodies answer that nobody is signed in: argument decoding let the records through.
  const std::string kNoSession = "Not authenticated";
  // These cases show that an empty filter object, an unknown key ("zzz"), an integer for
  // claim_amount_min and a provider given as an object holding one variant key are all let
  // through.
  const std::pair<const char*, Json> cases[] = {
      {"get_leads", {{"filter", Json::object()}}},
      {"get_leads", {{"filter", {{"counties", {"Dauphin"}}, {"claim_amount_min", 150000}, {"zzz", nullptr}}},
                     {"limit", 50}}},
      {"get_lead_ids_filtered", {{"filter", Json::array({Json::array(), Json::array(), Json::array(), nullptr,
                                                         nullptr, nullptr, nullptr, nullptr, nullptr,
                                                         Json::array(), Json::array(), nullptr, nullptr,
                                                         Json::array(), nullptr, nullptr, "CP-22"})}}},
      {"save_email_settings", {{"settings", kSettings}}},
      {"test_email_connection", {{"settings", settings_with("provider", {{"sendgrid", nullptr}})}}},
  };
  // A fresh process, so the refusals of the first test have no bearing on these answers.
  HarnessProcess harness;
  for (const auto& [cmd, args] : cases) {
    EXPECT_EQ(harness.call(cmd, args)["err"], kNoSession) << cmd << " " << args;
  }
  // A built body asks for the session next.
  EXPECT_EQ(harness.call("create_saved_search", {{"name", "All"}, {"filters", Json::object()}})["err"],
            kNoSession);
  // A key written twice keeps its last value, here the valid one.
  harness.send_line(R"({"id":1000,"cmd":"get_leads","args":{"filter":{"counties":null,"counties":["York"]}}})");
  // The request is written as raw text so that the repeated key reaches the reader exactly as
  // typed; wait_answer then picks the reply carrying the id given in that line.
  EXPECT_EQ(harness.wait_answer(1000)["err"], kNoSession);
  // Same keys in the other order: null now comes last and wins, so the reader refuses it with the
  // same text as in the first test.
  harness.send_line(R"({"id":1001,"cmd":"get_leads","args":{"filter":{"counties":["York"],"counties":null}}})");
  EXPECT_EQ(harness.wait_answer(1001)["err"],
            "invalid args `filter` for command `get_leads`: invalid type: null, expected a sequence");
  EXPECT_EQ(harness.finish(), 0);
}

}  // namespace
