// Intelligent Mail barcode serial numbers of a tenant, issued in ascending order and stored
// in `imb_serial_numbers` with the claimed lead and the export they were issued for, unique
// per tenant within a 45-day window. Safe from any thread; two allocations of one tenant at
// once may collide, and the later one then fails on the unique pair.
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

// Issues min(`wanted`, ids) serials, one per claimed lead id in order: each the one after the
// tenant's most recently issued serial inside the window (latest issue time, then latest
// row), starting over at 1 past the largest of the width (9 digits for a 6-character mailer
// id, else 6), zero-padded. A serial whose stored row lies outside the window takes that
// row's place. All rows of a call share one issue time and are stored together, or none
// are. The error is the database's (a serial still reserved inside the window included).
std::expected<std::vector<std::string>, db::AppDbError> get_next_imb_serial(
    const db::AppDatabase& db, std::string_view tenant_id, std::string_view mailer_id, std::string_view export_id,
    const std::vector<std::string>& claimed_lead_ids, std::uint32_t wanted);
// The same as issued at `now`.
std::expected<std::vector<std::string>, db::AppDbError> get_next_imb_serial_at(
    const db::AppDatabase& db, std::string_view tenant_id, std::string_view mailer_id, std::string_view export_id,
    const std::vector<std::string>& claimed_lead_ids, std::uint32_t wanted, core::SystemTime now);

}  // namespace presort
