// The flag updates the batch enrichment and validation run once per batch for the leads it
// finished (its read is claims::get_claimed_leads_by_ids). Each sends the whole id list as
// one array parameter, so no list is too long for one statement. Confined to the given
// tenant's rows; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "claims/store.hpp"

namespace claims {

// Sets `enriched` (or `validated`) and its time to now on the tenant's claimed leads of
// `ids` in one statement; nothing runs for an empty list. Other tenants' rows are untouched.
StoreResult<void> mark_claimed_leads_enriched_batch(const db::AppDatabase& db, std::string_view tenant_id,
                                                    const std::vector<std::string>& ids);
StoreResult<void> mark_claimed_leads_validated_batch(const db::AppDatabase& db, std::string_view tenant_id,
                                                     const std::vector<std::string>& ids);

}  // namespace claims
