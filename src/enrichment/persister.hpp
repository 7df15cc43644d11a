// The end of a batch enrichment: the leads whose lookup found contact details marked
// enriched in one statement, and one usage event for them. Safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "db/app_database.hpp"
#include "enrichment/types.hpp"

namespace enrichment {

// Marks the claimed leads of the Success results and records that many enrichments (a
// failure to record is ignored); nothing else is marked or billed. Answers the number
// billed, or "Failed to batch-mark enriched: ..." (then nothing is billed).
std::expected<std::uint32_t, std::string> persist_results(const db::AppDatabase& db, const std::string& tenant_id,
                                                          const std::string& user_id,
                                                          const std::vector<TaskResult>& results);

}  // namespace enrichment
