/*
 * Assembles an in-process command context for the export tests. The constructor seeds tenants,
 * users, memberships and identity mappings into the fresh application database. It opens the
 * court-record database and the gender file, and adds the country row with id 1 that `add_gender`
 * inserts refer to. It fills `state` with shared pointers, points `context` at `state` and
 * `handle`, then signs in "sub-admin". `call` runs a handler directly with that context; the other
 * helpers write rows with fixed timestamps and read back webhook deliveries, usage and exported
 * flags.
 */
#include "support/export_setup.hpp"

#include <cstdlib>
#include <stdexcept>

#include "db/app_database.hpp"
#include "gender/gender_database.hpp"
#include "keystore/simple_keystore.hpp"
#include "leads/leads_database.hpp"
#include "support/test_session.hpp"
#include "webhooks/webhook_dispatcher.hpp"

namespace testing_support {

using core::Json;

ExportSetup::ExportSetup(std::string tenant_id) : tenant(std::move(tenant_id)) {
  ::unsetenv("AI_API_URL");
  ::unsetenv("AI_API_KEY");
  // "t-2" and "u-other" give tests rows of another tenant next to the signed-in one.
  fresh.database.exec("INSERT INTO tenants (id, name) VALUES ($1, 'Firm'), ('t-2', 'Other')", {tenant});
  fresh.database.exec(
      "INSERT INTO users (id, tenant_id, email, first_name, last_name, role) VALUES"
      " ('u-admin', $1, 'a@x', 'A', 'Admin', 'admin'), ('u-viewer', $1, 'v@x', 'V', 'Viewer', 'admin'),"
      " ('u-other', 't-2', 'o@x', 'O', 'Other', 'admin')",
      {tenant});
  fresh.database.exec(
      "INSERT INTO user_tenants (id, user_id, tenant_id, role) VALUES"
      " ('m1', 'u-admin', $1, 'admin'), ('m2', 'u-viewer', $1, 'viewer'), ('m3', 'u-other', 't-2', 'admin')",
      {tenant});
  // exec_script is used here because this statement takes no parameters.
  fresh.database.exec_script(
      "INSERT INTO zitadel_mappings (zitadel_id, entity_type, local_id) VALUES"
      " ('sub-admin', 'user', 'u-admin'), ('sub-viewer', 'user', 'u-viewer'), ('sub-other', 'user', 'u-other')");
  state.app_db = std::make_shared<db::AppDatabase>(fresh.app);
  auto leads = leads::LeadsDatabase::connect(court.url());
  // Each open failure throws with a prefix naming the source that failed.
  if (!leads) throw std::runtime_error("court records: " + leads.error().text());
  state.leads_db = std::make_shared<leads::LeadsDatabase>(std::move(*leads));
  auto genders = gender::GenderDatabase::open(data.path());
  if (!genders) throw std::runtime_error("gender file: " + genders.error().text());
  state.gender_db = std::make_shared<gender::GenderDatabase>(std::move(*genders));
  (void)state.gender_db->pool().run(
      [](gender::SqliteConnection& c) { c.database().exec("INSERT INTO countries (id, code) VALUES (1, 'US')"); });
  state.keystore = std::make_shared<keystore::SimpleKeystore>(data.path());
  state.webhook_dispatcher = std::make_shared<webhooks::WebhookDispatcher>();
  // `context` holds addresses of this object's members, so it is valid only while the object
  // lives.
  context.state = &state;
  context.handle = &handle;
  sign_in("sub-admin");
}

// Clears the session subject, so the next test does not start signed in.
ExportSetup::~ExportSetup() { test_support::set_session_subject(std::nullopt); }

// The handler runs synchronously on this thread with the shared context.
app::CommandResult ExportSetup::call(Handler handler, Json args) { return handler(app::Args(std::move(args)), context); }

void ExportSetup::sign_in(std::optional<std::string> subject) { test_support::set_session_subject(std::move(subject)); }

void ExportSetup::load_court_records() {
  court.load_script_file(fixture_path("court-records-export.sql"));
  add_gender("JANE", "F");
  add_gender("SMITH", "M");
}

// The claim c204 points at lead 204, which has no court record, and c-other puts lead 201 under
// "t-2".
void ExportSetup::load_three_leads() {
  load_court_records();
  claim("c201", 201, true, true);
  claim("c202", 202, false, false);
  claim("c203", 203, true, false);
  claim("c204", 204, true, true);
  claim("c-other", 201, true, true, "t-2");
}

void ExportSetup::add_rule(const std::string& id, const std::string& column, const Json& action, int order,
                           bool enabled) {
  // $6 is the tenant, and the id doubles as the rule name. The rule has an empty "and" clause list
  // and a "none" fallback, with fixed timestamps.
  fresh.database.exec(
      "INSERT INTO export_rules (id, tenant_id, name, target_column, conditions_json, action_json, fallback_json,"
      " enabled, sort_order, created_at, updated_at) VALUES ($1, $6, $1, $2, '{\"logic\":\"and\",\"clauses\":[]}',"
      " $3, '{\"type\":\"none\"}', $4, $5, '2026-01-01T00:00:00+00:00', '2026-01-01T00:00:00+00:00')",
      {id, column, action.dump(), enabled, order, tenant});
}

void ExportSetup::add_gender(const std::string& name, const std::string& gender) {
  // Runs on a pooled connection of the gender file. A failure comes back as text and is turned
  // into an exception.
  auto done = state.gender_db->pool().run([&](gender::SqliteConnection& c) {
    SQLite::Statement insert(c.database(), "INSERT INTO gender_mappings (name, gender, country_id) VALUES (?, ?, 1)");
    insert.bind(1, name);
    insert.bind(2, gender);
    insert.exec();
  });
  if (!done) throw std::runtime_error("gender file: " + done.error());
}

void ExportSetup::claim(const std::string& id, int lead_id, bool enriched, bool validated, const std::string& owner) {
  fresh.database.exec(
      "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at, enriched, validated)"
      " VALUES ($1, $2, 'u-admin', $3, 'D-' || $3::text, '2026-01-01T00:00:00+00:00', $4, $5)",
      {id, owner.empty() ? tenant : owner, lead_id, enriched, validated});
}

void ExportSetup::add_webhook(const std::string& path, const std::string& events, const std::string& owner) {
  // Each webhook gets a random id, so several can share a path.
  fresh.database.exec(
      "INSERT INTO webhooks (id, tenant_id, name, url, enabled, events) VALUES (gen_random_uuid()::text, $1, 'Hook',"
      " $2, true, $3)",
      {owner.empty() ? tenant : owner, receiver.url(path), events});
}

std::vector<Json> ExportSetup::deliveries(const std::string& path, const std::string& event) {
  std::vector<Json> out;
  // The receiver returns every request; they are filtered first by path, then by the body's
  // "event", keeping arrival order.
  for (const auto& request : receiver.requests()) {
    if (request.path != path) continue;
    const Json body = core::parse(request.body).value();
    if (body.at("event") == event) out.push_back(body.at("data"));
  }
  return out;
}

std::string ExportSetup::usage(const std::string& event_type) {
  return fresh.database.scalar(
      "SELECT COALESCE(SUM(quantity), 0) || '/' || COUNT(*) FROM usage_events WHERE tenant_id = $1 AND event_type = $2",
      {tenant, event_type});
}

std::string ExportSetup::exported_flags() {
  // Covers every tenant's rows, e.g. "c201=true,c202=false". A NULL flag reads as false and an
  // empty table gives "".
  return fresh.database.scalar(
      "SELECT COALESCE(string_agg(id || '=' || COALESCE(exported, false)::text, ',' ORDER BY id), '') FROM claimed_leads");
}

}  // namespace testing_support
