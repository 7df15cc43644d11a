// The application state and the tenant the benchmark drivers work for: "bench-tenant" on the
// enterprise plan with its admin "bench-user", signed in as the session subject "bench-sub".
#pragma once

#include <string>
#include <string_view>

#include "command/app_state.hpp"
#include "db/app_database.hpp"

namespace bench {

// The state of a running program over LEADS_DATABASE_URL and APP_DATABASE_URL, with its
// gender file and keys in `folder`; no chat-completions service. Throws when a store fails.
app::AppState open_state(const std::string& folder);

// Runs one statement; throws with the database's text when it fails.
void exec(const db::AppDatabase& db, std::string_view sql);

// Adds the tenant and its user, signs the user in, and claims the leads 1..`claims` for it
// as c1..cN (newest first, the even ones enriched, every third one validated).
void add_bench_tenant(const db::AppDatabase& db, int claims);

}  // namespace bench
