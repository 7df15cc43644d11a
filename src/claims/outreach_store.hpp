// The outreach and outcome flags of a claimed lead (mailed, emailed, texted, responded,
// hired), each with the time it was last set, and its free-text note: one statement each,
// confined to the given tenant's row. No lock of its own; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "claims/store.hpp"
#include "db/app_database.hpp"

namespace claims {

enum class OutreachFlag { Mailed, Emailed, Texted, Responded, Hired };

// The flag's column; its time column is the same name with "_at".
std::string_view flag_column(OutreachFlag flag);

// Sets the flag to `value` with its time: now when true, NULL when false. An id that names
// no claimed lead of the tenant changes nothing and is NotFound.
StoreResult<void> set_outreach_flag(const db::AppDatabase& db, std::string_view tenant_id,
                                    std::string_view claimed_lead_id, OutreachFlag flag, bool value);

// Stores the note exactly as given (an empty text stays empty); none stores NULL. Nothing
// else changes. An id that names no claimed lead of the tenant changes nothing and is NotFound.
StoreResult<void> update_claimed_lead_notes(const db::AppDatabase& db, std::string_view tenant_id,
                                            std::string_view claimed_lead_id, const std::optional<std::string>& notes);

}  // namespace claims
