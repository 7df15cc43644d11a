// The analytics result cache: reads and writes of `query_cache` rows, expiry compared as
// RFC 3339 text of UTC time (which orders those texts by time).
#include "core/console.hpp"
#include "db/app_database.hpp"

namespace db {
namespace {

// Expiry is a text comparison against $2, the caller's `now` in the same RFC 3339 form. The
// greater-than is strict, so an entry whose expires_at equals now no longer reads. Expired rows
// are not deleted, only skipped.
constexpr std::string_view kRead =
    "SELECT data_json FROM query_cache WHERE cache_key = $1 AND expires_at > $2";
// An upsert keyed on cache_key: writing a key again replaces every column, tenant and expiry
// included. ON CONFLICT (cache_key) needs a unique index on that column, or Postgres rejects the
// statement.
constexpr std::string_view kWrite =
    "INSERT INTO query_cache (cache_key, tenant_id, query_type, data_json, expires_at)\n"
    "VALUES ($1, $2, $3, $4, $5)\n"
    "ON CONFLICT (cache_key) DO UPDATE SET tenant_id = EXCLUDED.tenant_id, query_type = EXCLUDED.query_type,\n"
    "  data_json = EXCLUDED.data_json, expires_at = EXCLUDED.expires_at";

}  // namespace

// Expiry is judged against the application clock passed in, not the database's. Column 0,
// data_json, is the value returned.
std::expected<std::optional<std::string>, AppDbError> AppDatabase::get_cache_entry(std::string_view key,
                                                                                core::SystemTime now) const {
  return query_one(kRead, {key, core::format_rfc3339(now)}, [](Row& r) { return r.text(0); });
}

std::expected<std::optional<std::string>, AppDbError> AppDatabase::get_cache_entry(std::string_view key) const {
  return get_cache_entry(key, std::chrono::system_clock::now());
}

std::expected<void, AppDbError> AppDatabase::set_cache_entry(std::string_view key, std::string_view tenant_id,
                                                             std::string_view query_type, std::string_view data_json,
                                                             std::int64_t lifetime_hours, core::SystemTime now) const {
  // With lifetime_hours 24, the entry stays readable until one day after now. A value of 0 or less
  // gives an expires_at not after now, so kRead never returns the entry.
  const std::string expires_at = core::format_rfc3339(now + std::chrono::hours(lifetime_hours));
  auto written = query(kWrite, {key, tenant_id, query_type, data_json, expires_at});
  if (written) return {};
  // The failure is logged here and still handed back to the caller.
  core::print_error_line("[cache] Failed to set cache entry for " + std::string(key) + ": " + written.error().detail());
  return std::unexpected(written.error());
}

std::expected<void, AppDbError> AppDatabase::set_cache_entry(std::string_view key, std::string_view tenant_id,
                                                             std::string_view query_type, std::string_view data_json,
                                                             std::int64_t lifetime_hours) const {
  return set_cache_entry(key, tenant_id, query_type, data_json, lifetime_hours, std::chrono::system_clock::now());
}

}  // namespace db
