// The signed-in user and tenant from the session store, on a real application database,
// and the session check of a tenant command.
#include <gtest/gtest.h>

#include <chrono>
#include <future>

#include "auth/current_session.hpp"
#include "auth/current_user.hpp"
#include "command/app_state.hpp"
#include "gender/commands.hpp"
#include "gender/gender_database.hpp"
#include "support/fresh_app_database.hpp"
#include "support/temp_folder.hpp"
#include "support/test_session.hpp"

using namespace std::chrono_literals;

namespace {

// The subject is set through a free function of the test support, not a fixture member, so it
// outlives a test unless something clears it; sign_out passes nullopt, which the lookup sees as no
// session at all.
void sign_in(std::string subject) { test_support::set_session_subject(std::move(subject)); }

void sign_out() { test_support::set_session_subject(std::nullopt); }

class CurrentUser : public ::testing::Test {
 protected:
  void SetUp() override {
    // Seeded so that each failure case has its own row. u-1 is inactive but has an admin
    // membership in t-1. u-null has a NULL is_active, which the failure test expects to be
    // unreadable. sub-gone maps to a user id with no row. sub-org maps u-1 under the 'org' entity
    // type, not 'user'.
    sql.exec_script(
        "INSERT INTO tenants (id, name) VALUES ('t-1', 'Firm One'), ('t-2', 'Firm Two');"
        "INSERT INTO users (id, tenant_id, email, first_name, last_name, role, is_active) VALUES"
        " ('u-1', 't-1', 'one@example.com', 'Ann', 'One', 'member', false),"
        " ('u-null', 't-1', 'null@example.com', 'No', 'Flag', 'member', NULL);"
        "INSERT INTO user_tenants (id, user_id, tenant_id, role) VALUES ('m-1', 'u-1', 't-1', 'admin');"
        "INSERT INTO zitadel_mappings (zitadel_id, entity_type, local_id) VALUES"
        " ('sub-1', 'user', 'u-1'), ('sub-gone', 'user', 'u-gone'), ('sub-null', 'user', 'u-null'),"
        " ('sub-org', 'org', 'u-1')");
  }
  // Clears the session subject so it cannot carry into the next test.
  void TearDown() override { sign_out(); }

  testing_support::FreshAppDatabase fresh;
  // These references bind to members of fresh, which is declared first and so is built before they
  // are set.
  testing_support::TestDatabase& sql = fresh.database;
  db::AppDatabase& app = fresh.app;
};

TEST_F(CurrentUser, AnExpiredSessionOfAnInactiveUserGivesTheUserAndItsCurrentTenant) {
  sign_in("sub-1");
  auto current = auth::get_current_user_and_tenant(app);
  ASSERT_TRUE(current) << current.error();
  EXPECT_EQ(current->first.id, "u-1");
  // The role is taken from the user_tenants row of the current tenant, not from the user row,
  // which says 'member'.
  EXPECT_EQ(current->first.role, models::UserRole::Admin);  // the membership's role
  EXPECT_EQ(current->second.id, "t-1");
  EXPECT_EQ(current->second.name, "Firm One");

  // A changed current tenant is seen at the next call, with the session unchanged.
  sql.exec("UPDATE users SET tenant_id = 't-2' WHERE id = 'u-1'");
  // No new sign-in happens here. The tenant is read from users.tenant_id on each call. t-2 has no
  // membership for u-1, so the role falls back to the user row's 'member'.
  current = auth::get_current_user_and_tenant(app);
  ASSERT_TRUE(current) << current.error();
  EXPECT_EQ(current->second.id, "t-2");
  EXPECT_EQ(current->first.role, models::UserRole::Member);
}

TEST_F(CurrentUser, EveryFailureIsNotAuthenticated) {
  struct Case {
    const char* what;
    std::optional<std::string> subject;  // empty: signed out
  } cases[] = {
      {"no session", std::nullopt},
      {"no mapping", "sub-unknown"},
      {"only an org mapping", "sub-org"},
      {"mapping to a missing user", "sub-gone"},
      {"unreadable user row", "sub-null"},
  };
  // Each case sets or clears the subject itself, so no case depends on the one before it.
  for (const auto& c : cases) {
    if (c.subject) sign_in(*c.subject); else sign_out();
    auto current = auth::get_current_user_and_tenant(app);
    ASSERT_FALSE(current) << c.what;
    EXPECT_EQ(current.error(), "Not authenticated") << c.what;
  }
}

TEST_F(CurrentUser, ADatabaseThatIsDownGivesNotAuthenticated) {
  sign_in("sub-1");
  ASSERT_TRUE(auth::get_current_user_and_tenant(app));
  // No new connection is admitted and the pool's open ones are gone.
  sql.exec("ALTER DATABASE " + sql.name() + " CONNECTION LIMIT 0");
  sql.exec("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE datname = current_database() "
           "AND pid <> pg_backend_pid()");
  auto current = auth::get_current_user_and_tenant(app);
  ASSERT_FALSE(current);
  EXPECT_EQ(current.error(), "Not authenticated");
  // Shows that app itself fails, so the "Not authenticated" above came from the database and not
  // from the session.
  EXPECT_FALSE(app.query("SELECT 1"));  // it was down indeed
  // A limit of -1 lifts the limit again; the next lookup succeeding shows the pool recovers.
  sql.exec("ALTER DATABASE " + sql.name() + " CONNECTION LIMIT -1");
  EXPECT_TRUE(auth::get_current_user_and_tenant(app));
}

TEST_F(CurrentUser, WaitsForTheSessionLock) {
  sign_in("sub-1");
  std::future<bool> lookup;
  {
    // While this lock is held, the async lookup must block: after 300 ms its future is still
    // pending. Leaving the scope releases the lock and lets it finish. The lambda captures app by
    // reference, and get() below waits before the fixture goes away.
    auto held = auth::CURRENT_SESSION.lock();
    lookup = std::async(std::launch::async, [&] { return auth::get_current_user_and_tenant(app).has_value(); });
    EXPECT_EQ(lookup.wait_for(300ms), std::future_status::timeout);
  }
  EXPECT_TRUE(lookup.get());
}

TEST_F(CurrentUser, TheGenderStatusNeedsASignedInUser) {
  testing_support::TempFolder folder;
  auto gender_db = gender::GenderDatabase::open(folder.path());
  ASSERT_TRUE(gender_db) << gender_db.error().text();
  app::AppState state;
  state.app_db = std::make_shared<db::AppDatabase>(app);
  state.gender_db = std::make_shared<gender::GenderDatabase>(std::move(*gender_db));
  app::CommandContext context{.state = &state};

  // The same command gives the error text before sign-in and 0 after it, so only the session
  // decides the outcome here.
  EXPECT_EQ(gender::get_gender_db_status(app::Args(core::Json::object()), context), std::unexpected(std::string("Not authenticated")));
  sign_in("sub-1");
  EXPECT_EQ(gender::get_gender_db_status(app::Args(core::Json::object()), context), core::Json(0));
}

}  // namespace
