// Intelligent Mail barcode serial numbers of a tenant, issued in ascending order and stored
// in `imb_serial_numbers` with the claimed lead and the export they were issued for, unique
// per tenant within a 45-day window. Safe from any thread; allocations of one tenant take
// turns (a database advisory lock).
#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <vector>

#include "core/utc_time.hpp"
#include "db/app_database.hpp"

namespace presort {

// How long an issued serial stays reserved for its tenant.
inline constexpr std::chrono::seconds kSerialWindow{3888000};

// Issues min(`wanted`, ids) serials, one per claimed lead id in order: the free ones that
// follow the tenant's most recently issued serial inside the window (latest issue time, then
// latest row), starting over at 1 past the largest of the width (9 digits for a 6-character
// mailer id, else 6), zero-padded; a serial still held inside the window is skipped. A
// serial whose stored row lies outside the window takes that row's place. All rows of a call
// share one issue time and are stored together, or none are. The error is a display text:
// the database's ("Database error: ..."), or "Not enough free IMb serial numbers: ..." with
// the date the first held one becomes free, when too few of the width are free.
std::expected<std::vector<std::string>, std::string> get_next_imb_serial(
    const db::AppDatabase& db, std::string_view tenant_id, std::string_view mailer_id, std::string_view export_id,
    const std::vector<std::string>& claimed_lead_ids, std::uint32_t wanted);
// The same as issued at `now`.
std::expected<std::vector<std::string>, std::string> get_next_imb_serial_at(
    const db::AppDatabase& db, std::string_view tenant_id, std::string_view mailer_id, std::string_view export_id,
    const std::vector<std::string>& claimed_lead_ids, std::uint32_t wanted, core::SystemTime now);

}  // namespace presort
