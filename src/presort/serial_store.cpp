#include "presort/serial_store.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_set>

#include "core/json.hpp"
#include "db/transaction.hpp"
#include "presort/imb.hpp"

namespace presort {
namespace {

using Issued = std::expected<std::vector<std::string>, std::string>;

// One allocation of a tenant at a time, so two exports never pick the same free serials.
constexpr std::string_view kLockTenant = "SELECT pg_advisory_xact_lock(hashtextextended('imb-serial:' || $1, 0))";
constexpr std::string_view kLatestSerial =
    "SELECT CAST(serial_number AS BIGINT) FROM imb_serial_numbers\n"
    "WHERE tenant_id = $1 AND created_at > $2 ORDER BY created_at DESC, id DESC LIMIT 1";
// The serials of one width held inside the window within a range of that width.
constexpr std::string_view kHeldInRange =
    "SELECT serial_number FROM imb_serial_numbers\n"
    "WHERE tenant_id = $1 AND created_at > $2 AND serial_number BETWEEN $3 AND $4 AND LENGTH(serial_number) = $5";
// When the longest-held serial of the width is issued again: its issue plus the window.
constexpr std::string_view kFirstFree =
    "SELECT TO_CHAR((CAST(MIN(created_at) AS TIMESTAMPTZ) + CAST($3 AS DOUBLE PRECISION) * INTERVAL '1 second')\n"
    "    AT TIME ZONE 'UTC', 'YYYY-MM-DD')\n"
    "FROM imb_serial_numbers WHERE tenant_id = $1 AND created_at > $2 AND LENGTH(serial_number) = $4";
// Serials issued again after their window: their old rows give way to the new ones.
// The lists travel as one JSON array parameter each, whatever their length.
constexpr std::string_view kDropExpired =
    "DELETE FROM imb_serial_numbers\n"
    "WHERE tenant_id = $1 AND created_at <= $2\n"
    "AND serial_number IN (SELECT json_array_elements_text(CAST($3 AS JSON)))";
constexpr std::string_view kInsertSerials =
    "INSERT INTO imb_serial_numbers (tenant_id, serial_number, claimed_lead_id, export_id, created_at)\n"
    "SELECT $1, s.serial, c.claimed_lead_id, $4, $5\n"
    "FROM json_array_elements_text(CAST($2 AS JSON)) WITH ORDINALITY AS s(serial, n)\n"
    "JOIN json_array_elements_text(CAST($3 AS JSON)) WITH ORDINALITY AS c(claimed_lead_id, n) USING (n)\n"
    "ORDER BY n";

// How many serials are looked up at once while walking past held ones.
constexpr std::int64_t kSpan = 10'000;

std::int64_t largest_serial(std::size_t width) {
  std::int64_t largest = 1;
  for (std::size_t i = 0; i < width; ++i) largest *= 10;
  return largest - 1;
}

struct Walk {
  db::PgConnection& connection;
  std::string_view tenant_id;
  const std::string& window_start;
  std::size_t width;
  std::int64_t largest;

  std::string text(std::int64_t value) const { return fmt::format("{:0{}}", value, width); }

  // The free serials after `after` in issue order (up to the largest, then from 1), at most
  // `count`; fewer only when the rest of the width is held.
  std::expected<std::vector<std::string>, db::AppDbError> free_after(std::int64_t after, std::size_t count) const {
    std::vector<std::string> found;
    std::int64_t next = after % largest + 1;
    for (std::int64_t seen = 0; seen < largest && found.size() < count;) {
      const std::int64_t last = std::min({largest, next + kSpan - 1, next + (largest - seen) - 1});
      auto held = db::AppDatabase::all_rows(
          db::exec_on(connection, kHeldInRange,
                      {tenant_id, window_start, text(next), text(last), static_cast<std::int32_t>(width)}),
          [](db::Row& r) { return r.text(0); });
      if (!held) return std::unexpected(held.error());
      const std::unordered_set<std::string> taken(held->begin(), held->end());
      for (std::int64_t v = next; v <= last && found.size() < count; ++v)
        if (!taken.contains(text(v))) found.push_back(text(v));
      seen += last - next + 1;
      next = last == largest ? 1 : last + 1;
    }
    return found;
  }
};

Issued db_failure(const db::AppDbError& error) { return std::unexpected(error.text()); }

}  // namespace

Issued get_next_imb_serial(const db::AppDatabase& db, std::string_view tenant_id, std::string_view mailer_id,
                           std::string_view export_id, const std::vector<std::string>& claimed_lead_ids,
                           std::uint32_t wanted) {
  return get_next_imb_serial_at(db, tenant_id, mailer_id, export_id, claimed_lead_ids, wanted,
                                std::chrono::system_clock::now());
}

Issued get_next_imb_serial_at(const db::AppDatabase& db, std::string_view tenant_id, std::string_view mailer_id,
                              std::string_view export_id, const std::vector<std::string>& claimed_lead_ids,
                              std::uint32_t wanted, core::SystemTime now) {
  const std::string issued_at = core::format_rfc3339(now);
  const std::size_t width = imb::serial_width(mailer_id);
  const std::string window_start = core::format_rfc3339(now - kSerialWindow);
  const std::size_t count = std::min<std::size_t>(wanted, claimed_lead_ids.size());
  if (count == 0) return std::vector<std::string>{};
  const std::vector<std::string> claimed(claimed_lead_ids.begin(), claimed_lead_ids.begin() + count);

  return db::in_transaction(db, [&](db::PgConnection& c) -> Issued {
    if (auto locked = db::exec_on(c, kLockTenant, {tenant_id}); !locked) return db_failure(locked.error());
    auto latest = db::AppDatabase::first_row(db::exec_on(c, kLatestSerial, {tenant_id, window_start}),
                                             [](db::Row& r) { return r.i64(0); });
    if (!latest) return db_failure(latest.error());
    const Walk walk{c, tenant_id, window_start, width, largest_serial(width)};
    // A serial of another width may be the latest: it still says where to go on from.
    auto serials = walk.free_after(std::clamp<std::int64_t>(latest->value_or(0), 0, walk.largest), count);
    if (!serials) return db_failure(serials.error());
    if (serials->size() < count) {
      auto free_on = db::AppDatabase::first_row(
          db::exec_on(c, kFirstFree,
                      {tenant_id, window_start, static_cast<std::int64_t>(kSerialWindow.count()),
                       static_cast<std::int32_t>(width)}),
          [](db::Row& r) { return r.opt_text(0).value_or("?"); });
      if (!free_on) return db_failure(free_on.error());
      return std::unexpected(fmt::format(
          "Not enough free IMb serial numbers: {} needed, {} free of the {} of {} digits; the first held one becomes "
          "free on {}",
          count, serials->size(), walk.largest, width, free_on->value_or("?")));
    }
    const std::string serial_array = core::to_text(core::Json(*serials));
    if (auto dropped = db::exec_on(c, kDropExpired, {tenant_id, window_start, serial_array}); !dropped)
      return db_failure(dropped.error());
    auto inserted = db::exec_on(c, kInsertSerials,
                                {tenant_id, serial_array, core::to_text(core::Json(claimed)), export_id, issued_at});
    if (!inserted) return db_failure(inserted.error());
    return std::move(*serials);
  });
}

}  // namespace presort
