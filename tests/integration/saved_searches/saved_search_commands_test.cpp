// The saved-search commands in-process on a fresh application database, with the session
// filled directly and a local webhook receiver: the stored filter text, ordering, tenants,
// members and viewers, and the two webhook events.
#include <gtest/gtest.h>

#include "command/app_state.hpp"
#include "auth/current_session.hpp"
#include "keystore/simple_keystore.hpp"
#include "saved_searches/commands.hpp"
#include "support/fresh_app_database.hpp"
#include "support/test_session.hpp"
#include "support/temp_folder.hpp"
#include "support/webhook_receiver.hpp"
#include "webhooks/store.hpp"
#include "webhooks/webhook_dispatcher.hpp"

namespace {

using core::Json;
using Handler = app::CommandResult (*)(const app::Args&, app::CommandContext&);

// Every key of the lead filter in its order, as the filter's writer gives them.
constexpr const char* kYorkFilter =
    R"({"counties":["York"],"case_types":[],"case_statuses":[],"filing_date_from":"2024-01-01",)"
    R"("filing_date_to":null,"next_hearing_from":null,"next_hearing_to":null,"defendant_name":null,)"
    R"("plaintiff_name":null,"plaintiff_names":[],"statutes":[],"has_enriched_address":null,"has_felony":true,)"
    R"("charge_grades":[],"claim_amount_min":150000.0,"claim_amount_max":null,"search_text":null,)"
    R"("include_lead_ids":[],"exclude_lead_ids":[7],"arresting_agencies":[],"townships":[],"courts":[]})";

// Each test gets its own database, temporary keystore folder, webhook dispatcher and local
// receiver; every command runs through one context whose state points at these, and the signed-in
// user is chosen by setting the session subject before a call.
class SavedSearchCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // u-viewer's users row says member, yet the user_tenants row for t-1 says viewer, and the last
    // test shows writes refused, so the membership role decides; the zitadel rows tie each sign-in
    // subject to a local user.
    sql.exec_script(
        "INSERT INTO tenants (id, name) VALUES ('t-1', 'Firm'), ('t-2', 'Other');"
        "INSERT INTO users (id, tenant_id, email, first_name, last_name, role) VALUES"
        " ('u-1', 't-1', 'a@x', 'A', 'One', 'admin'), ('u-2', 't-1', 'b@x', 'B', 'Two', 'member'),"
        " ('u-viewer', 't-1', 'v@x', 'V', 'Viewer', 'member'), ('u-other', 't-2', 'o@x', 'O', 'Other', 'admin');"
        "INSERT INTO user_tenants (id, user_id, tenant_id, role) VALUES ('m-v', 'u-viewer', 't-1', 'viewer');"
        "INSERT INTO zitadel_mappings (zitadel_id, entity_type, local_id) VALUES"
        " ('sub-1', 'user', 'u-1'), ('sub-2', 'user', 'u-2'), ('sub-viewer', 'user', 'u-viewer'),"
        " ('sub-other', 'user', 'u-other')");
    state.app_db = std::make_shared<db::AppDatabase>(fresh.app);
    state.keystore = std::make_shared<keystore::SimpleKeystore>(folder.path(), std::nullopt);
    state.webhook_dispatcher = std::make_shared<webhooks::WebhookDispatcher>();
    // Must be set before any call; context holds a plain pointer to state, which is safe here
    // because the fixture owns both.
    context.state = &state;
  }
  // The subject is set through a free function and is not tied to the fixture, so it is cleared
  // here to keep one test's user out of the next.
  void TearDown() override { sign_in(std::nullopt); }

  void sign_in(std::optional<std::string> sub) { test_support::set_session_subject(std::move(sub)); }
  // Every command in these tests goes through this one context, so all of them see the same
  // database and dispatcher.
  app::CommandResult call(Handler handler, Json args = Json::object()) {
    return handler(app::Args(std::move(args)), context);
  }
  // On failure a test failure is recorded and a null Json is returned, so the test goes on and
  // later lookups on it fail visibly.
  Json create(const std::string& name, const Json& filters = Json::object()) {
    auto created = call(saved_searches::create_saved_search_command, {{"name", name}, {"filters", filters}});
    EXPECT_TRUE(created) << created.error();
    return created.value_or(Json());
  }
  // The answer's value is true when a row was deleted and false when no row of the caller's tenant
  // matched.
  app::CommandResult remove(const Json& id) { return call(saved_searches::delete_saved_search_command, {{"searchId", id}}); }
  std::vector<std::string> listed_names() {
    std::vector<std::string> names;
    const Json listed = call(saved_searches::get_saved_searches_command).value();
    for (const auto& s : listed) names.push_back(s["name"]);
    return names;
  }
  // Subscribes the tenant to both events and returns the new webhook's id; value() requires the
  // creation to succeed.
  std::string hook(const std::string& tenant, const std::string& url) {
    return webhooks::create_webhook(fresh.app, tenant, "Hook", url, std::nullopt,
                                    {"saved_search_created", "saved_search_deleted"})
        .value()
        .id;
  }
  std::vector<Json> bodies() {
    std::vector<Json> out;
    for (const auto& r : receiver.requests()) out.push_back(core::parse(r.body).value());
    return out;
  }

  // Declaration order matters: sql is a reference into fresh, so fresh must be built first.
  testing_support::FreshAppDatabase fresh;
  testing_support::TestDatabase& sql = fresh.database;
  testing_support::TempFolder folder;
  app::AppState state;
  app::CommandContext context;
  testing_support::WebhookReceiver receiver;
};

TEST_F(SavedSearchCommands, TheFilterIsStoredAsTheFullFilterTextAndTheAnswerIsTheRow) {
  sign_in("sub-1");
  const Json filters = {{"counties", {"York"}}, {"filing_date_from", "2024-01-01"}, {"has_felony", true},
                        {"claim_amount_min", 150000},  {"exclude_lead_ids", {7}},           {"unknown_key", 1}};
  auto created = call(saved_searches::create_saved_search_command,
                      {{"name", " York felonies "}, {"description", ""}, {"filters", filters}});
  ASSERT_TRUE(created) << created.error();
  const Json& s = *created;
  // The stored text lists every one of the 22 filter keys in a fixed order, drops unknown_key and
  // writes the integer 150000 as 150000.0.
  EXPECT_EQ(s["filters_json"], kYorkFilter);
  // Neither the name nor the empty description is trimmed or changed: "" is kept as "" and not
  // turned into NULL, as the query below checks.
  EXPECT_EQ(s["name"], " York felonies ");  // as sent
  EXPECT_EQ(s["description"], "");
  EXPECT_EQ(s["tenant_id"], "t-1");
  EXPECT_EQ(s["user_id"], "u-1");
  // 36 characters is the length of a hyphenated UUID in text form.
  EXPECT_EQ(s["id"].get<std::string>().size(), 36u);
  EXPECT_EQ(s["created_at"], s["updated_at"]);
  EXPECT_TRUE(s["created_at"].get<std::string>().ends_with("+00:00"));

  const Json listed = call(saved_searches::get_saved_searches_command).value();
  ASSERT_EQ(listed.size(), 1u);
  // The listing returns exactly the object that creation answered, so both go through one row
  // layout.
  EXPECT_EQ(listed[0], s);  // the row as stored, keys in record order
  EXPECT_EQ(sql.scalar("SELECT description IS NOT NULL FROM saved_searches"), "t");

  // Leaving the description out and sending null both store NULL.
  const Json bare = create("Bare");
  EXPECT_TRUE(bare["description"].is_null());
  EXPECT_EQ(sql.scalar("SELECT COUNT(*) FROM saved_searches WHERE description IS NULL"), "1");
  auto null_description = call(saved_searches::create_saved_search_command,
                               {{"name", "Null"}, {"description", nullptr}, {"filters", Json::object()}});
  EXPECT_TRUE(null_description.value()["description"].is_null());
  // An empty filter still stores all 22 keys.
  EXPECT_EQ(core::parse(bare["filters_json"].get<std::string>()).value().size(), 22u);
}

// alpha belongs to t-2 alone; the t-1 listing is sorted by name, keeps both "beta" rows with
// distinct ids, and is the same for an admin, a member and a viewer.
TEST_F(SavedSearchCommands, TheTenantsSearchesAreListedByNameForEveryMemberAndNoOneElse) {
  sign_in("sub-other");
  EXPECT_EQ(call(saved_searches::get_saved_searches_command).value(), Json::array());
  const Json theirs = create("alpha");

  sign_in("sub-1");
  const Json gamma = create("gamma");
  const Json beta1 = create("beta");
  const Json beta2 = create("beta");
  EXPECT_NE(beta1["id"], beta2["id"]);
  sign_in("sub-2");
  create("delta");
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"beta", "beta", "delta", "gamma"}));
  sign_in("sub-viewer");  // viewers may list
  EXPECT_EQ(listed_names().size(), 4u);

  // Another member deletes what the first stored; another tenant's search is out of reach.
  sign_in("sub-2");
  // A different member of the same tenant may delete the search; a search of another tenant
  // answers false rather than an error, and its row stays.
  EXPECT_EQ(remove(gamma["id"]).value(), true);
  EXPECT_EQ(remove(theirs["id"]).value(), false);
  EXPECT_EQ(sql.scalar("SELECT COUNT(*) FROM saved_searches WHERE tenant_id = 't-2'"), "1");
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"beta", "beta", "delta"}));
  sign_in("sub-other");
  EXPECT_EQ(remove(beta1["id"]).value(), false);
  EXPECT_EQ(listed_names(), (std::vector<std::string>{"alpha"}));
  // Four rows remain: alpha in t-2 and beta, beta and delta in t-1.
  EXPECT_EQ(sql.scalar("SELECT COUNT(*) FROM saved_searches"), "4");
}

TEST_F(SavedSearchCommands, StoringAndDeletingNotifyTheTenantsWebhooks) {
  hook("t-1", receiver.url("/firm"));
  hook("t-2", receiver.url("/other"));
  sign_in("sub-1");
  const Json created = create("Weekly");
  const std::string id = created["id"];
  // An id of another case is another id.
  std::string upper = id;
  for (auto& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  EXPECT_EQ(remove(upper).value(), false);
  EXPECT_EQ(remove("no-such-id").value(), false);
  EXPECT_EQ(remove(id).value(), true);
  // A second delete of the same id misses and sends nothing, which is why exactly two requests
  // arrive.
  EXPECT_EQ(remove(id).value(), false);

  const auto sent = receiver.requests();
  ASSERT_EQ(sent.size(), 2u);  // one per change that happened, none for the misses
  for (const auto& r : sent) EXPECT_EQ(r.path, "/firm");
  const auto got = bodies();
  EXPECT_EQ(got[0]["event"], "saved_search_created");
  EXPECT_EQ(got[0]["tenant_id"], "t-1");
  // Both events carry the same data, including the name and the creating user, so the delete event
  // can name a row that no longer exists.
  EXPECT_EQ(got[0]["data"], Json({{"search_id", id}, {"name", "Weekly"}, {"user_id", "u-1"}}));
  EXPECT_EQ(got[1]["event"], "saved_search_deleted");
  EXPECT_EQ(got[1]["data"], Json({{"search_id", id}, {"name", "Weekly"}, {"user_id", "u-1"}}));
}

// Port 9 has no listener and /refuse answers 500; both deliveries fail, yet create and delete
// still succeed.
TEST_F(SavedSearchCommands, AReceiverThatIsDownOrRefusesDoesNotFailTheCommands) {
  const std::string down = hook("t-1", "http://127.0.0.1:9/hook");  // nothing listens there
  const std::string refusing = hook("t-1", receiver.url("/refuse"));
  receiver.answer("/refuse", {.status = 500, .body = "no"});
  sign_in("sub-1");
  const Json created = create("Kept");
  EXPECT_EQ(listed_names(), std::vector<std::string>{"Kept"});
  EXPECT_EQ(remove(created["id"]).value(), true);
  EXPECT_EQ(sql.scalar("SELECT COUNT(*) FROM saved_searches"), "0");
  // Two requests: the create and the delete reaching /refuse; the unreachable hook records nothing
  // at the receiver.
  EXPECT_EQ(receiver.requests().size(), 2u);
  // A failed delivery is recorded on each webhook's row as "failed".
  for (const auto& id : {down, refusing})
    EXPECT_EQ(sql.scalar("SELECT last_status FROM webhooks WHERE id = $1", {id}), "failed");
}

// A viewer gets "Viewers have read-only access" for create and delete but may still list; with no
// subject, every command, the list included, answers "Not authenticated".
TEST_F(SavedSearchCommands, AViewerMayOnlyListAndWithoutASessionNothingAnswers) {
  hook("t-1", receiver.url("/firm"));
  sign_in("sub-1");
  const Json kept = create("Kept");
  sign_in("sub-viewer");
  EXPECT_EQ(call(saved_searches::create_saved_search_command, {{"name", "V"}, {"filters", Json::object()}}).error(),
            "Viewers have read-only access");
  EXPECT_EQ(remove(kept["id"]).error(), "Viewers have read-only access");
  EXPECT_EQ(listed_names(), std::vector<std::string>{"Kept"});

  sign_in(std::nullopt);
  EXPECT_EQ(call(saved_searches::get_saved_searches_command).error(), "Not authenticated");
  EXPECT_EQ(call(saved_searches::create_saved_search_command, {{"name", "N"}, {"filters", Json::object()}}).error(),
            "Not authenticated");
  EXPECT_EQ(remove(kept["id"]).error(), "Not authenticated");
  EXPECT_EQ(sql.scalar("SELECT COUNT(*) FROM saved_searches"), "1");
  // Only sub-1's create was allowed, so it alone was delivered.
  EXPECT_EQ(receiver.requests().size(), 1u);  // the one store that was allowed
}

}  // namespace
