// The application database: a pool of at most 5 PostgreSQL connections (3 s to acquire one)
// on which every feature runs its statements. connect() brings the schema up to date before
// anything else uses it. Copies share one pool; any number of threads may use a handle.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/utc_time.hpp"
#include "db/app_db_error.hpp"
#include "db/pg_pool.hpp"
#include "db/usage.hpp"
#include "models/storage_usage.hpp"
#include "models/tenant.hpp"
#include "models/tenant_storage_settings.hpp"
#include "models/user.hpp"

namespace db {

class AppDatabase {
 public:
  // Opens the pool and its first connection, runs the schema script, seeds the standard
  // plans into an empty plan table and runs the migration. Prints its progress lines, never
  // the URL; every failure is AppDbError::Database.
  static std::expected<AppDatabase, AppDbError> connect(std::string_view url);

  // The schema, the seed and the migration on an open pool (part of connect).
  std::expected<void, AppDbError> initialize() const;
  // Writes the standard plans when the plan table holds no row.
  std::expected<void, AppDbError> seed_subscription_plans() const;

  // Tenant and user lookups (app_db/tenants.cpp, app_db/users.cpp). A missing row is an
  // empty value, not an error.

  // The tenant with its plan's name, limits and flags; the plan part is always filled. A
  // tenant without a stored plan id reads as plan "free", with that plan's limits.
  std::expected<std::optional<models::Tenant>, AppDbError> get_tenant_by_id(std::string_view tenant_id) const;
  // The user with the role that counts in its current tenant.
  std::expected<std::optional<models::User>, AppDbError> get_user_by_id(std::string_view user_id) const;
  // The user mapped to an identity-provider id (entity type "user") and the user's current
  // tenant, read together in one statement: what the three lookups give one after the
  // other; nullopt when any of the three rows is missing.
  std::expected<std::optional<std::pair<models::User, models::Tenant>>, AppDbError>
  get_user_and_tenant_by_auth_provider_id(std::string_view provider_id) const;
  // The local id mapped to an identity-provider id for an entity type ("user" or "org").
  std::expected<std::optional<std::string>, AppDbError> get_local_id_by_auth_provider_id(
      std::string_view provider_id, std::string_view entity_type) const;

  // Sign-in provisioning (app_db/sync.cpp).

  // Stored for a user whose identity token carries no verified e-mail address: the prefix,
  // the user's id and the domain, so that it never meets another user's address.
  static constexpr std::string_view kPlaceholderEmailPrefix = "no-email+";
  static constexpr std::string_view kPlaceholderEmailDomain = "@example.com";
  static std::string placeholder_email(std::string_view user_id);

  // Turns the identity provider's view of a person into its user, current tenant,
  // membership and id mappings, and gives the user and tenant as read back afterwards.
  // Inputs are used as given (no trimming, no case folding). `email` is the token's e-mail
  // address, or empty when the token has none. Only an address with `email_verified` is
  // stored or matched against invitations; without one a known user keeps its stored
  // address and a new one gets placeholder_email(). A verified address that another user
  // holds moves to the signing-in user, and the other user gets its placeholder. The names
  // "Unknown" and "User" count as placeholders. `role` is the role derived from the token
  // ("admin", "member" or "viewer"); an empty `org_id` counts as none.
  //
  // A known subject keeps its tenant and role: its e-mail is refreshed, placeholder names
  // are replaced by real ones, a tenant named "<..>'s Organization" (or unnamed) takes the
  // company name, and a missing membership in its current tenant is added. A new subject
  // joins the tenant of its open invitation (with the invitation's role, marking it
  // accepted) when exactly one is open, else, self-registered or with several open invitations
  // (none is accepted: they wait for the person to choose), gets a tenant of its own on plan
  // "free" as admin (its organization id, when not mapped yet, is mapped to that tenant), else
  // joins the tenant mapped to its organization id with `role`; with none of these it is NotFound.
  //
  // Runs in one transaction on one connection, after an advisory lock on the subject: a
  // failure leaves nothing behind, and concurrent first sign-ins of one subject make one
  // user (the later ones take the known-user path).
  std::expected<std::pair<models::User, models::Tenant>, AppDbError> sync_user_from_auth_provider(
      std::string_view subject, std::string_view email, std::string_view first_name, std::string_view last_name,
      std::string_view role, const std::optional<std::string>& org_id, const std::optional<std::string>& company_name,
      bool self_registered, bool email_verified) const;

  // Usage metering (app_db/usage.cpp), against UTC days and billing periods.

  // Stores one event of the current time and gives its id; any type and quantity is stored.
  std::expected<std::string, AppDbError> record_usage_event(std::string_view tenant_id,
                                                            const std::optional<std::string>& user_id,
                                                            std::string_view event_type, std::int32_t quantity) const;
  // The tenant's summed quantity of the event type today (UTC) or in the current period.
  std::expected<std::int32_t, AppDbError> get_usage_today(std::string_view tenant_id, std::string_view event_type) const;
  std::expected<std::int32_t, AppDbError> get_usage_this_month(std::string_view tenant_id,
                                                               std::string_view event_type) const;
  // The tenant's usage against its plan's daily (monthly false) or monthly limit. An event
  // type without a plan column answers 0, 0, 0, not allowed; an unknown tenant is NotFound.
  std::expected<QuotaCheckResult, AppDbError> check_quota(std::string_view tenant_id, std::string_view event_type,
                                                          bool monthly) const;

  // Cloud storage (app_db/storage.cpp): the settings row and the usage counters of a tenant.

  std::expected<std::optional<models::TenantStorageSettings>, AppDbError> get_storage_settings(
      std::string_view tenant_id) const;
  // Inserts the row, or on a conflict of tenant_id updates all but its id and created_at;
  // both times are one fresh current time.
  std::expected<void, AppDbError> upsert_storage_settings(const models::TenantStorageSettings& settings) const;
  // Writes the built-in provider's row (enabled, prefix "tenants/<id>", every other
  // provider's column NULL) and gives the record written.
  std::expected<models::TenantStorageSettings, AppDbError> enable_zizivido_storage(std::string_view tenant_id) const;
  std::expected<std::optional<models::StorageUsage>, AppDbError> get_storage_usage(std::string_view tenant_id) const;
  // The counters, created at zero on first use (a concurrent first use is no error).
  std::expected<models::StorageUsage, AppDbError> get_or_create_storage_usage(std::string_view tenant_id) const;
  // Adds the deltas in one statement (each counter held at 0 or more) and gives the row after.
  std::expected<models::StorageUsage, AppDbError> update_storage_usage(std::string_view tenant_id,
                                                                       std::int64_t bytes_delta,
                                                                       std::int64_t files_delta) const;
  // The same, but a change that adds bytes or a file applies only when the used bytes are
  // below `max_bytes` and stay at or below it afterwards (no limit: always); none when it
  // did not fit. Check and change are one step against concurrent callers.
  std::expected<std::optional<models::StorageUsage>, AppDbError> add_storage_usage_within(
      std::string_view tenant_id, std::int64_t bytes_delta, std::int64_t files_delta,
      std::optional<std::int64_t> max_bytes) const;
  // The counters against the plan's max_storage_mb (creating the zero row); an unknown
  // tenant is NotFound.
  std::expected<models::StorageQuota, AppDbError> get_storage_quota(std::string_view tenant_id) const;
  // The plan's limit in bytes: none when max_storage_mb is empty, 0 when the tenant has no plan.
  static std::optional<std::int64_t> storage_limit_bytes(const models::Tenant& tenant);

  // The analytics result cache (app_db/cache.cpp), rows of `query_cache`.

  // The cached text under `key` while it lives: its expiry lies after `now` (UTC). No live
  // entry is nullopt.
  std::expected<std::optional<std::string>, AppDbError> get_cache_entry(std::string_view key,
                                                                         core::SystemTime now) const;
  std::expected<std::optional<std::string>, AppDbError> get_cache_entry(std::string_view key) const;
  // Writes or overwrites the entry of `key`, expiring `lifetime_hours` after `now`; a failure
  // is printed ("[cache] Failed to set cache entry for <key>: <message>") and returned.
  std::expected<void, AppDbError> set_cache_entry(std::string_view key, std::string_view tenant_id,
                                                  std::string_view query_type, std::string_view data_json,
                                                  std::int64_t lifetime_hours, core::SystemTime now) const;
  std::expected<void, AppDbError> set_cache_entry(std::string_view key, std::string_view tenant_id,
                                                  std::string_view query_type, std::string_view data_json,
                                                  std::int64_t lifetime_hours) const;

  // One statement on a pooled connection.
  std::expected<PgResult, AppDbError> query(std::string_view sql, const Params& params = {}) const;
  // One statement that only reads, without the pool's check round trip (PgPool::read).
  std::expected<PgResult, AppDbError> read(std::string_view sql, const Params& params = {}) const;
  // The same, prepared on its connection at its first run there (PgPool::read_prepared).
  std::expected<PgResult, AppDbError> read_prepared(std::string_view sql, const Params& params = {}) const;
  // The first row of one statement as read by `read(Row&) -> T`, or nullopt without rows. A
  // value that does not decode (a NULL in a required column, another type) is a Database error.
  template <class Read>
  auto query_one(std::string_view sql, const Params& params, Read read) const {
    return first_row(query(sql, params), read);
  }
  // The same for a statement that only reads, as read() runs it.
  template <class Read>
  auto read_one(std::string_view sql, const Params& params, Read read_row) const {
    return first_row(read(sql, params), read_row);
  }
  // The same reading of a result had elsewhere (on a connection of one's own, say).
  template <class Read>
  static auto first_row(std::expected<PgResult, AppDbError> result, Read read)
      -> std::expected<std::optional<decltype(read(std::declval<Row&>()))>, AppDbError> {
    if (!result) return std::unexpected(result.error());
    if (result->rows() == 0) return std::nullopt;
    Row row(*result, 0);
    auto value = read(row);
    if (row.error()) return std::unexpected(AppDbError::database(*row.error()));
    return value;
  }
  // Every row of a result as read by `read(Row&) -> T`; one row that does not decode fails
  // the whole list with a Database error.
  template <class Read>
  static auto all_rows(std::expected<PgResult, AppDbError> result, Read read)
      -> std::expected<std::vector<decltype(read(std::declval<Row&>()))>, AppDbError> {
    if (!result) return std::unexpected(result.error());
    std::vector<decltype(read(std::declval<Row&>()))> out;
    out.reserve(result->rows());
    for (int i = 0; i < result->rows(); ++i) {
      Row row(*result, i);
      out.push_back(read(row));
      if (row.error()) return std::unexpected(AppDbError::database(*row.error()));
    }
    return out;
  }
  // A connection for several statements in a row; returned to the pool when dropped.
  std::expected<PooledConnection, AppDbError> acquire() const;
  PgPool& pool() const { return *pool_; }

 private:
  explicit AppDatabase(std::shared_ptr<PgPool> pool) : pool_(std::move(pool)) {}

  std::shared_ptr<PgPool> pool_;
};

}  // namespace db
