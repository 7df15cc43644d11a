/*
 * Tests command lookup in the command table, argument checking and its refusal texts, the
 * exception guard around command bodies, and dispatching. The rejection helper looks a command up
 * and runs check_args on parsed arguments, returning the refusal text or "<accepted>". Recorder
 * stands in for a Responder: under a mutex it stores the single answer under "ok" or "err" and
 * counts calls, and wait blocks until an answer has arrived. The dispatcher test runs on a
 * two-worker pool with an empty context, so any body that ran would fail.
 */
#include "app/dispatcher.hpp"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "app/command_table.hpp"
#include "command/check_args.hpp"
#include "command/invocation.hpp"

using core::Json;

namespace {

// Dereferences the parse result, so the text must be valid JSON.
Json j(const char* text) { return *core::parse(text); }

// An unknown command fails the EXPECT_NE and returns "", so the caller's comparison fails as well.
std::string rejection(std::string_view command, const char* args) {
  auto found = app::find_command(command);
  EXPECT_NE(found, nullptr) << command;
  if (!found) return "";
  return app::check_args(*found, j(args)).value_or("<accepted>");
}

// find_command must return the address of that very table entry. Near misses differing by case, a
// space, one letter, or being empty must all return nullptr. There are exactly 128 entries.
TEST(CommandTable, NamesAreUniqueAndMatchedExactly) {
  std::set<std::string_view> names;
  for (const auto& c : app::command_table()) {
    EXPECT_TRUE(names.insert(c.name).second) << c.name;
    EXPECT_EQ(app::find_command(c.name), &c);
  }
  EXPECT_EQ(names.size(), 128u);
  for (auto near : {"Get_leads", "get_leads ", "get_lead", "get_leadss", "", " get_leads"})
    EXPECT_EQ(app::find_command(near), nullptr) << near;
  // The name goes into the message verbatim, so its trailing space produces two spaces before
  // "not".
  EXPECT_EQ(app::command_not_found("get_leads "), "Command get_leads  not found");
}

// Exactly one command is Sync, and every other entry is of another kind.
TEST(CommandTable, OnlyTheInstallationTypeIsSynchronous) {
  std::set<std::string_view> sync;
  for (const auto& c : app::command_table())
    if (c.kind == app::Kind::Sync) sync.insert(c.name);
  EXPECT_EQ(sync, (std::set<std::string_view>{"get_installation_type"}));
}

// Refusals read "invalid args `<argument>` for command `<command>`: " followed by the reader's
// text. A null list gives "expected a sequence", 1.5 for an i32 gives the floating point text, and
// -5 for a u64 is an invalid value, not an invalid type.
TEST(CheckArgs, RejectionsNameTheArgumentAndCommand) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"claim_leads", "{}",
       "invalid args `leadIds` for command `claim_leads`: command claim_leads missing required key leadIds"},
      {"claim_leads", R"({"leadIds":null})",
       "invalid args `leadIds` for command `claim_leads`: invalid type: null, expected a sequence"},
      {"claim_leads", R"({"leadIds":[1,"2"]})",
       "invalid args `leadIds` for command `claim_leads`: invalid type: string \"2\", expected i64"},
      // the first missing argument in table order is named
      {"test_webhook", "{}",
       "invalid args `webhookId` for command `test_webhook`: command test_webhook missing required key webhookId"},
      {"test_webhook", R"({"webhookId":"w"})",
       "invalid args `url` for command `test_webhook`: command test_webhook missing required key url"},
      {"get_claimed_leads", R"({"limit":1.5})",
       "invalid args `limit` for command `get_claimed_leads`: invalid type: floating point `1.5`, expected i32"},
      {"get_leads", R"({"filter":"x"})",
       "invalid args `filter` for command `get_leads`: invalid type: string \"x\", expected struct LeadFilter"},
      {"storage_get_download_url", R"({"path":"p","expiresInSecs":-5})",
       "invalid args `expiresInSecs` for command `storage_get_download_url`: invalid value: integer `-5`, expected u64"},
  };
  for (const auto& [command, args, expected] : cases) EXPECT_EQ(rejection(command, args), expected) << command << args;
}

// A NUL is refused at any depth. Inside the filter's counties list, the refusal still names the
// top-level argument, filter.
TEST(CheckArgs, TextsWithANulCharacterAreRefused) {
  const std::string nul = "invalid value: a string holding a NUL character, expected a string without NUL characters";
  const std::tuple<const char*, const char*, std::string> cases[] = {
      {"create_saved_search", R"({"name":"abc\u0000def","filters":{}})",
       "invalid args `name` for command `create_saved_search`: " + nul},
      {"delete_saved_search", R"({"searchId":"0b0c5a3e-8f0c-4a51-9d36-5f3f3f3f3f3f\u0000anything"})",
       "invalid args `searchId` for command `delete_saved_search`: " + nul},
      {"get_leads", R"({"filter":{"counties":["Adams\u0000"]}})", "invalid args `filter` for command `get_leads`: " + nul},
      {"get_claimed_leads", R"({"search":"\u0000"})", "invalid args `search` for command `get_claimed_leads`: " + nul},
  };
  for (const auto& [command, args, expected] : cases) EXPECT_EQ(rejection(command, args), expected) << command << args;
}

// The limit counts characters, not bytes. Appending "é" to 200 "x" characters gives 201 characters
// (202 bytes), and the message reports 201.
TEST(CheckArgs, SearchTextsHoldAtMost200Characters) {
  const std::string longest(200, 'x');
  const std::string refusal = "invalid length 201, expected a string of at most 200 characters";
  for (const char* key : {"search_text", "defendant_name", "plaintiff_name"}) {
    EXPECT_EQ(rejection("get_leads", Json{{"filter", {{key, longest}}}}.dump().c_str()), "<accepted>") << key;
    EXPECT_EQ(rejection("get_leads", Json{{"filter", {{key, longest + "é"}}}}.dump().c_str()),
              "invalid args `filter` for command `get_leads`: " + refusal)
        << key;
  }
  // The limit also applies to each element of the plaintiff_names list, and to search in the
  // claimed-leads count.
  EXPECT_EQ(rejection("get_lead_ids_filtered", Json{{"filter", {{"plaintiff_names", {"a", longest + "x"}}}}}.dump().c_str()),
            "invalid args `filter` for command `get_lead_ids_filtered`: " + refusal);
  EXPECT_EQ(rejection("get_claimed_leads_count", Json{{"search", longest + "x"}}.dump().c_str()),
            "invalid args `search` for command `get_claimed_leads_count`: " + refusal);
  // Other texts take far more, but not without bound.
  EXPECT_EQ(rejection("update_claimed_lead_notes", Json{{"claimedLeadId", "c"}, {"notes", std::string(5000, 'n')}}.dump().c_str()),
            "<accepted>");
  // The name limit is 100000 characters, so a 100001-character name is refused.
  EXPECT_EQ(rejection("create_saved_search", Json{{"name", std::string(100001, 'n')}, {"filters", Json::object()}}.dump().c_str()),
            "invalid args `name` for command `create_saved_search`: invalid length 100001, expected a string of at "
            "most 100000 characters");
}

// run_guarded turns a thrown std::exception into "Internal error: " plus its what() text. Anything
// else thrown gives "unknown exception". A normal return passes through unchanged.
TEST(Dispatcher, ABodyThatThrowsStillAnswersOnce) {
  auto throwing = app::run_guarded([]() -> app::CommandResult { throw std::runtime_error("boom"); });
  EXPECT_EQ(throwing.error(), "Internal error: boom");
  auto odd = app::run_guarded([]() -> app::CommandResult { throw 7; });
  EXPECT_EQ(odd.error(), "Internal error: unknown exception");
  EXPECT_EQ(app::run_guarded([]() -> app::CommandResult { return Json(1); }).value(), Json(1));
}

// A null optional counts as absent, and unknown keys, even nested ones, are ignored.
TEST(CheckArgs, OptionalNullIsAbsentAndUnknownKeysAreIgnored) {
  for (auto args : {"{}", R"({"enriched":null})", R"({"enriched":true,"state":{"x":1},"other":[]})"})
    EXPECT_EQ(rejection("get_claimed_leads", args), "<accepted>") << args;
  EXPECT_EQ(rejection("ai_get_history", R"({"tenantId":"t","offset":5})"), "<accepted>");
  // not an object: every required key is missing
  EXPECT_EQ(rejection("delete_webhook", "[1]"),
            "invalid args `webhookId` for command `delete_webhook`: command delete_webhook missing required key webhookId");
}

class Recorder : public app::Responder {
 public:
  void resolve(const Json& v) override { set("ok", v); }
  void reject(const Json& v) override { set("err", v); }
  // answer_ starts as null and set always stores an object, so wait returns after the first answer
  // even when the answered value is null.
  Json wait() {
    std::unique_lock lock(mutex_);
    cv_.wait(lock, [&] { return !answer_.is_null(); });
    return answer_;
  }

 private:
  void set(const char* key, const Json& v) {
    std::lock_guard lock(mutex_);
    answer_ = Json{{key, v}};
    // Counting each answer lets a test check that a command answered exactly once.
    ++count;
    cv_.notify_all();
  }
  std::mutex mutex_;
  std::condition_variable cv_;
  Json answer_;

 public:
  int count = 0;
};

// The sync command answers on the calling thread before dispatch returns, so count is already 1
// without waiting, and its unknown "x" key is ignored.
TEST(Dispatcher, SyncAnswersBeforeReturningAndBadArgumentsNeverReachTheBody) {
  core::TaskPool pool(2);
  app::Dispatcher dispatcher(pool, {});
  auto sync = std::make_shared<Recorder>();
  ASSERT_TRUE(dispatcher.dispatch({"get_installation_type", j(R"({"x":1})"), sync}));
  EXPECT_EQ(sync->count, 1);
  EXPECT_TRUE(sync->wait()["ok"].is_string());

  // The context has no state: a body that ran would crash.
  auto bad = std::make_shared<Recorder>();
  // dispatch returns true for a known command even when its arguments are refused. The refusal
  // arrives through reject, not as the return value.
  ASSERT_TRUE(dispatcher.dispatch({"export_claimed_leads_with_presort", j("{}"), bad}));
  EXPECT_EQ(bad->wait()["err"],
            "invalid args `claimedLeadIds` for command `export_claimed_leads_with_presort`: command "
            "export_claimed_leads_with_presort missing required key claimedLeadIds");

  // Only an unknown name makes dispatch return false.
  EXPECT_FALSE(dispatcher.dispatch({"nope", j("{}"), std::make_shared<Recorder>()}));
}

}  // namespace
