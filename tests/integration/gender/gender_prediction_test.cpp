// Gender prediction against a local gender file, a fresh application database and the local
// chat-completions service: normalisation, local answers without a request, the model's
// request, answers accepted and refused, what gets stored where, and failures.
#include <gtest/gtest.h>

#include <cstdlib>

#include "gender/gender_database.hpp"
#include "support/chat_peer.hpp"
#include "support/fresh_app_database.hpp"
#include "support/temp_folder.hpp"

namespace {

using core::Json;
using testing_support::ChatPeer;

class GenderPrediction : public ::testing::Test {
 protected:
  void SetUp() override {
    ZZ_REQUIRE_CHAT();
    ::setenv("AI_API_URL", chat.url().c_str(), 1);
    ::setenv("AI_API_KEY", "sk-gender-test", 1);
    ::unsetenv("AI_MODEL");
    ::setenv("AI_TIMEOUT_SECONDS", "3", 1);
    local_exec("INSERT INTO countries (id, code) VALUES (1, 'US'), (2, 'CA')");
    remote.database.exec("INSERT INTO countries (code) VALUES ('CA'), ('US')");
  }

  void local_exec(const std::string& sql) {
    auto done = local.pool().run([&](gender::SqliteConnection& c) { c.database().exec(sql); });
    ASSERT_TRUE(done) << done.error();
  }
  // The gender stored for the name under "US", "" when there is none.
  std::string local_us(const std::string& name) {
    return local.pool()
        .run([&](gender::SqliteConnection& c) {
          SQLite::Statement q(c.database(),
                              "SELECT g.gender FROM gender_mappings g JOIN countries c ON c.id = g.country_id "
                              "WHERE c.code = 'US' AND g.name = ?");
          q.bind(1, name);
          return q.executeStep() ? q.getColumn(0).getString() : std::string();
        })
        .value();
  }
  std::string remote_us(const std::string& name) {
    return remote.database.scalar(
        "SELECT COALESCE((SELECT gender FROM gender_mappings g JOIN countries c ON c.id = g.country_id "
        "WHERE c.code = 'US' AND g.name = $1), '')",
        {name});
  }
  // The answer as text: the letter, "none", or "error: " and the error.
  std::string predict(const std::string& name) {
    auto answer = local.predict_gender(name, remote.app);
    if (!answer) return "error: " + answer.error();
    return answer->value_or("none");
  }
  std::size_t requests() { return chat.requests().size(); }

  ChatPeer chat;
  testing_support::TempFolder folder;
  gender::GenderDatabase local = gender::GenderDatabase::open(folder.path()).value();
  testing_support::FreshAppDatabase remote;
};

TEST_F(GenderPrediction, LocalMOrFAnswersWithoutAskingTheModel) {
  local_exec("INSERT INTO gender_mappings VALUES ('ANNA', 'F', 1), ('ALEX', 'F', 2), ('ALEX', 'M', 1), "
             "('KIM', 'M', 2), ('STRASSE', 'F', 1)");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"  anna\t", "F"},   // trimmed and upper-cased before the lookup
      {"Alex", "M"},       // the row under "US" comes first
      {"kim", "M"},        // another country's row counts when "US" has none
      {"straße", "F"},     // full case mapping: ß becomes SS
  };
  for (const auto& [name, gender] : cases) EXPECT_EQ(predict(name), gender) << name;
  for (const std::string blank : {"", "   ", "\u00a0\t"}) EXPECT_EQ(predict(blank), "none") << "[" << blank << "]";
  EXPECT_EQ(requests(), 0u);
}

TEST_F(GenderPrediction, AsksTheModelWithTheNormalisedNameAndStoresAUsableAnswer) {
  chat.queue(Json::array({ChatPeer::answer(" f \n", 1)}));
  EXPECT_EQ(predict("  maria "), "F");
  const Json sent = chat.requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0]["headers"]["authorization"], "Bearer sk-gender-test");
  const Json body = Json::parse(sent[0]["body"].get<std::string>());
  EXPECT_EQ(body["model"], "openai-gpt-oss-120b");
  EXPECT_EQ(body["max_tokens"], 1);
  EXPECT_EQ(body["temperature"], 0.1);
  ASSERT_EQ(body["messages"].size(), 2u);
  EXPECT_EQ(body["messages"][0]["role"], "system");
  EXPECT_TRUE(body["messages"][0]["content"].get<std::string>().starts_with("You are a name analysis expert."));
  EXPECT_TRUE(body["messages"][0]["content"].get<std::string>().ends_with("(e.g., LLC, INC, CORP, BANK, ACQUISITIONS)."));
  EXPECT_EQ(body["messages"][1], (Json{{"role", "user"}, {"content", "Name: MARIA"}}));
  EXPECT_EQ(local_us("MARIA"), "F");
  EXPECT_EQ(remote_us("MARIA"), "F");
  // stored locally, so the next prediction needs no request
  EXPECT_EQ(predict("Maria"), "F");
  EXPECT_EQ(requests(), 1u);
}

TEST_F(GenderPrediction, InconclusiveLocalValuesGoToTheModel) {
  // a question mark under another country, a lower-case letter and a padded one under "US"
  local_exec("INSERT INTO gender_mappings VALUES ('ROBIN', '?', 2), ('SAM', 'm', 1), ('LEE', ' F', 1)");
  chat.queue(Json::array({ChatPeer::answer("M"), ChatPeer::answer("F"), ChatPeer::answer("M")}));
  EXPECT_EQ(predict("robin"), "M");
  EXPECT_EQ(predict("sam"), "F");
  EXPECT_EQ(predict("lee"), "M");
  EXPECT_EQ(requests(), 3u);
  EXPECT_EQ(local_us("ROBIN"), "M");
  EXPECT_EQ(local_us("SAM"), "F");  // the inconclusive row under "US" is replaced
  EXPECT_EQ(local_us("LEE"), "M");
}

TEST_F(GenderPrediction, UnusableAnswersAndFailuresGiveNoGenderAndStoreNothing) {
  const std::vector<Json> replies = {
      ChatPeer::answer("Male"),
      ChatPeer::answer(""),
      ChatPeer::answer("MF"),
      {{"status", 500}, {"body", "oops"}},
      {{"status", 200}, {"body", {{"choices", Json::array()}}}},
      {{"status", 200}, {"body", "not json"}},
      {{"status", 200}, {"body", "{}"}, {"delay_ms", 5000}},  // past AI_TIMEOUT_SECONDS
  };
  for (const auto& reply : replies) {
    chat.queue(Json::array({reply}));
    EXPECT_EQ(predict("jordan"), "none") << reply.dump();
  }
  EXPECT_EQ(requests(), replies.size());
  EXPECT_EQ(local_us("JORDAN"), "");
  EXPECT_EQ(remote_us("JORDAN"), "");

  ::unsetenv("AI_API_KEY");  // settings that do not read: no request at all
  EXPECT_EQ(predict("jordan"), "none");
  EXPECT_EQ(requests(), replies.size());
}

TEST_F(GenderPrediction, AnEntityIsStoredAsUAndAskedAgainEveryTime) {
  chat.queue(Json::array({ChatPeer::answer("u"), ChatPeer::answer("U")}));
  EXPECT_EQ(predict("Acme Holdings LLC"), "U");
  EXPECT_EQ(local_us("ACME HOLDINGS LLC"), "U");
  EXPECT_EQ(remote_us("ACME HOLDINGS LLC"), "U");
  EXPECT_EQ(predict("acme holdings llc"), "U");
  EXPECT_EQ(requests(), 2u);
}

TEST_F(GenderPrediction, AModelGuessNeverReplacesACuratedSharedMapping) {
  const std::string us = remote.database.scalar("SELECT id FROM countries WHERE code = 'US'");
  remote.database.exec("INSERT INTO gender_mappings VALUES ('TAYLOR', 'F', " + us + ")");
  chat.queue(Json::array({ChatPeer::answer("M")}));
  EXPECT_EQ(predict("taylor"), "M");  // the local file did not have the name yet
  EXPECT_EQ(local_us("TAYLOR"), "M");
  EXPECT_EQ(remote_us("TAYLOR"), "F");
}

TEST_F(GenderPrediction, AMissingUsCountryLeavesThatDatabaseOut) {
  local_exec("DELETE FROM countries WHERE code = 'US'");
  chat.queue(Json::array({ChatPeer::answer("F")}));
  EXPECT_EQ(predict("nora"), "F");
  EXPECT_EQ(remote_us("NORA"), "F");
  EXPECT_EQ(local.get_stats(), 0);

  remote.database.exec("DELETE FROM gender_mappings");
  remote.database.exec("DELETE FROM countries WHERE code = 'US'");
  local_exec("INSERT INTO countries (id, code) VALUES (1, 'US')");
  chat.queue(Json::array({ChatPeer::answer("M")}));
  EXPECT_EQ(predict("omar"), "M");
  EXPECT_EQ(local_us("OMAR"), "M");
  EXPECT_EQ(remote.database.scalar("SELECT COUNT(*) FROM gender_mappings"), "0");
}

TEST_F(GenderPrediction, AFailingLocalStoreStillAnswersAndSkipsTheSharedWrite) {
  // the local write fails, which ends the store before the application database
  local_exec("CREATE TRIGGER no_writes BEFORE INSERT ON gender_mappings BEGIN SELECT RAISE(ABORT, 'no writes'); END");
  chat.queue(Json::array({ChatPeer::answer("F")}));
  EXPECT_EQ(predict("ines"), "F");
  EXPECT_EQ(remote_us("INES"), "");
}

TEST_F(GenderPrediction, AFailingLocalLookupIsTheCallersError) {
  local_exec("DROP TABLE gender_mappings");
  EXPECT_EQ(predict("anna"), "error: no such table: gender_mappings");
  EXPECT_EQ(requests(), 0u);
}

}  // namespace
