/*
 * Builds the application state that the benchmark drivers share and seeds the tenant they act for.
 * open_state connects both PostgreSQL stores from environment variables and opens the gender file
 * and the keystore in one folder. add_bench_tenant then uses exec to write the tenant, its user,
 * the subject mapping and any claimed leads before it signs in. must and env turn a failed store
 * or a missing variable into an exception, so a driver stops at the first failure instead of
 * running on a partial state.
 */
#include "bench_tenant.hpp"

#include <stdexcept>
#include <string>

#include <cstdlib>

#include "auth/current_session.hpp"
#include "gender/gender_database.hpp"
#include "keystore/simple_keystore.hpp"
#include "leads/leads_database.hpp"
#include "webhooks/webhook_dispatcher.hpp"

namespace bench {
namespace {

template <class T>
T must(T result, const char* what) {
  if (!result) throw std::runtime_error(std::string(what) + " failed");
  return result;
}

std::string env(const char* name) {
  const char* value = std::getenv(name);
  if (!value) throw std::runtime_error(std::string(name) + " is not set");
  return value;
}

}  // namespace

app::AppState open_state(const std::string& folder) {
  app::AppState state;
  state.leads_db = std::make_shared<leads::LeadsDatabase>(
      *must(leads::LeadsDatabase::connect(env("LEADS_DATABASE_URL")), "court records"));
  state.app_db =
      std::make_shared<db::AppDatabase>(*must(db::AppDatabase::connect(env("APP_DATABASE_URL")), "application database"));
  state.gender_db = std::make_shared<gender::GenderDatabase>(*must(gender::GenderDatabase::open(folder), "gender file"));
  state.keystore = std::make_shared<keystore::SimpleKeystore>(folder, std::nullopt);
  state.webhook_dispatcher = std::make_shared<webhooks::WebhookDispatcher>();
  ::unsetenv("AI_API_URL");
  return state;
}

void exec(const db::AppDatabase& db, std::string_view sql) {
  if (auto done = db.query(sql); !done) throw std::runtime_error(done.error().text());
}

void add_bench_tenant(const db::AppDatabase& db, int claims) {
  exec(db, "INSERT INTO tenants (id, name, plan_id) VALUES ('bench-tenant', 'Bench', 'enterprise')");
  exec(db,
       "INSERT INTO users (id, tenant_id, email, first_name, last_name, role) VALUES ('bench-user', 'bench-tenant',"
       " 'bench@example.com', 'Bench', 'User', 'admin')");
  // This row links the subject "bench-sub", which the session below carries, to the local user. It
  // is what ties the sign-in to "bench-user".
  exec(db, "INSERT INTO zitadel_mappings (zitadel_id, entity_type, local_id) VALUES ('bench-sub', 'user', 'bench-user')");
  // Worked example for claims = 3: c1 is claimed at now minus 1 s, c2 at now minus 2 s (enriched)
  // and c3 at now minus 3 s (validated). claimed_at is stored as ISO text ending in "+00:00",
  // built from the UTC time.
  if (claims > 0)
    exec(db,
         "INSERT INTO claimed_leads (id, tenant_id, user_id, lead_id, docket_number, claimed_at, enriched, validated)\n"
         "SELECT 'c' || g, 'bench-tenant', 'bench-user', g, 'BENCH-' || g,\n"
         "  to_char((now() - g * interval '1 second') AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS\"+00:00\"'),"
         " g % 2 = 0, g % 3 = 0 FROM generate_series(1, " +
             std::to_string(claims) + ") g");
  auth::AuthSession session;
  session.user.sub = "bench-sub";
  *auth::CURRENT_SESSION.lock() = std::move(session);
}

}  // namespace bench
