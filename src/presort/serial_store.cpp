#include "presort/serial_store.hpp"

#include <fmt/format.h>

#include <algorithm>

#include "core/json.hpp"
#include "db/transaction.hpp"
#include "presort/imb.hpp"

namespace presort {
namespace {

constexpr std::string_view kLatestSerial =
    "SELECT CAST(serial_number AS BIGINT) FROM imb_serial_numbers\n"
    "WHERE tenant_id = $1 AND created_at > $2 ORDER BY created_at DESC, id DESC LIMIT 1";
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

std::int64_t largest_serial(std::size_t width) {
  std::int64_t largest = 1;
  for (std::size_t i = 0; i < width; ++i) largest *= 10;
  return largest - 1;
}

}  // namespace

std::expected<std::vector<std::string>, db::AppDbError> get_next_imb_serial(
    const db::AppDatabase& db, std::string_view tenant_id, std::string_view mailer_id, std::string_view export_id,
    const std::vector<std::string>& claimed_lead_ids, std::uint32_t wanted) {
  return get_next_imb_serial_at(db, tenant_id, mailer_id, export_id, claimed_lead_ids, wanted,
                                std::chrono::system_clock::now());
}

std::expected<std::vector<std::string>, db::AppDbError> get_next_imb_serial_at(
    const db::AppDatabase& db, std::string_view tenant_id, std::string_view mailer_id, std::string_view export_id,
    const std::vector<std::string>& claimed_lead_ids, std::uint32_t wanted, core::SystemTime now) {
  const std::string issued_at = core::format_rfc3339(now);
  const std::size_t width = imb::serial_width(mailer_id);
  const std::int64_t largest = largest_serial(width);
  const std::string window_start = core::format_rfc3339(now - kSerialWindow);
  const std::size_t count = std::min<std::size_t>(wanted, claimed_lead_ids.size());
  std::vector<std::string> serials;
  if (count == 0) return serials;

  auto latest = db.query_one(kLatestSerial, {tenant_id, window_start}, [](db::Row& r) { return r.i64(0); });
  if (!latest) return std::unexpected(latest.error());
  std::int64_t value = latest->value_or(0);
  serials.reserve(count);
  for (std::size_t i = 0; i < count; ++i) {
    value = value + 1 > largest ? 1 : value + 1;
    serials.push_back(fmt::format("{:0{}}", value, width));
  }
  const std::vector<std::string> claimed(claimed_lead_ids.begin(), claimed_lead_ids.begin() + count);
  const std::string serial_array = core::to_text(core::Json(serials));
  auto stored = db::in_transaction(db, [&](db::PgConnection& c) -> std::expected<void, db::AppDbError> {
    if (auto dropped = db::exec_on(c, kDropExpired, {tenant_id, window_start, serial_array});
        !dropped)
      return std::unexpected(dropped.error());
    auto inserted = db::exec_on(c, kInsertSerials,
                                {tenant_id, serial_array, core::to_text(core::Json(claimed)), export_id, issued_at});
    if (!inserted) return std::unexpected(inserted.error());
    return {};
  });
  if (!stored) return std::unexpected(stored.error());
  return serials;
}

}  // namespace presort
