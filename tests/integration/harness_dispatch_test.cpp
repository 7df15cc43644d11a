// The dispatch contract as the interface sees it, through the command harness.
#include <gtest/gtest.h>

#include "app/command_table.hpp"
#include "support/harness_process.hpp"
#include "support/startup_databases.hpp"

using core::Json;
using testing_support::HarnessProcess;
using testing_support::StartupDatabases;

namespace {

TEST(HarnessDispatch, NamesOutsideTheTableAreRejectedWithTheirExactText) {
  StartupDatabases databases;
  HarnessProcess harness(databases.harness_options());
  // Lookup is exact: a changed letter, a trailing space, a different case or a plugin-style name
  // each miss. The error repeats the name verbatim, including the space.
  for (std::string name : {"get_leadz", "get_leads ", "get_lead", "Get_leads", "plugin:app|version"})
    EXPECT_EQ(harness.call(name)["err"], "Command " + name + " not found") << name;
}

TEST(HarnessDispatch, EveryCommandOfTheTableIsFound) {
  StartupDatabases databases;
  HarnessProcess harness(databases.harness_options());
  std::vector<std::pair<std::string, long>> sent;
  // All commands are sent before any answer is awaited, and answers are matched by id. A command
  // may fail for other reasons, such as missing arguments, but never as unknown.
  for (const auto& c : app::command_table()) sent.emplace_back(std::string(c.name), harness.send(std::string(c.name)));
  for (const auto& [name, id] : sent) {
    Json answer = harness.wait_answer(id);
    if (answer.contains("err")) {
      EXPECT_NE(answer["err"], "Command " + name + " not found");
    }
  }
}

TEST(HarnessDispatch, ArgumentsAreCheckedBeforeTheBody) {
  StartupDatabases databases;
  HarnessProcess harness(databases.harness_options());
  // Arguments are checked before the command body runs, and the error names both the key and the
  // command.
  EXPECT_EQ(harness.call("claim_leads", Json::object())["err"],
            "invalid args `leadIds` for command `claim_leads`: command claim_leads missing required key leadIds");
  // optional null behaves as absent; an extra `state` key changes nothing
  Json plain = harness.call("get_claimed_leads", Json::object());
  // The expected id 3 follows from this being the third call on this harness. Passing null for the
  // optional key gives the same error as leaving it out.
  EXPECT_EQ(harness.call("get_claimed_leads", Json{{"enriched", nullptr}}), Json({{"id", 3}, {"err", plain["err"]}}));
  Json with_state = harness.call("get_claimed_leads", Json{{"state", {{"app_db", 1}}}});
  EXPECT_EQ(with_state["err"], plain["err"]);
  EXPECT_EQ(harness.finish(), 0);
}

TEST(HarnessDispatch, ManyInvocationsEachGetTheirOwnAnswer) {
  StartupDatabases databases;
  HarnessProcess harness(databases.harness_options());
  std::vector<long> ids;
  // All 200 requests are sent before any is awaited, so each answer has to be matched to its own
  // id.
  for (int i = 0; i < 200; ++i) ids.push_back(harness.send("get_installation_type"));
  for (long id : ids) EXPECT_TRUE(harness.wait_answer(id)["ok"].is_string()) << id;
}

TEST(HarnessDispatch, AnswersTheOpenInvocationsAtEndOfInput) {
  StartupDatabases databases;
  // One invocation line and then end of input: the harness still writes an error answer for id 7
  // and exits with status 0.
  auto run = testing_support::run_harness(databases.harness_options(), R"({"id":7,"cmd":"get_webhooks","args":{}})");
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find(R"({"id":7,"err":)"), std::string::npos) << run.out;
}

TEST(HarnessDispatch, DeeplyNestedJsonIsRefusedAndTheHarnessGoesOn) {
  StartupDatabases databases;
  HarnessProcess harness(databases.harness_options());
  // The line nests 100,000 brackets. It is refused with a null id, since no id could be read, and
  // the next call on the same harness still works.
  harness.send_line(R"({"id":900,"cmd":"get_leads","args":{"filter":)" + std::string(100000, '[') +
                    std::string(100000, ']') + "}}");
  EXPECT_TRUE(harness.call("get_installation_type")["ok"].is_string());
  EXPECT_EQ(harness.finish(), 0);
  EXPECT_NE(harness.all_stdout().find(R"({"id":null,"err":"bad invocation line: JSON nested deeper than 512 levels"})"),
            std::string::npos)
      << harness.all_stdout().substr(0, 2000);
}

}  // namespace
