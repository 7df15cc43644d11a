// The statements the batch enrichment and validation run once per batch: the read of a
// tenant's claimed leads of a list of ids, and the flag updates of the leads a batch
// finished. Each sends the whole id list as one array parameter, so no list is too long
// for one statement. Confined to the given tenant's rows; safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "claims/store.hpp"

namespace claims {

// The statement text of the read: the 23 columns, lead_id as bigint, $1 the tenant and $2
// the ids as a text array.
extern const std::string kClaimedLeadsByIdsSql;

// The tenant's claimed leads of `ids`, each once however often listed, in the database's
// order (match them by id); ids of no claimed lead of the tenant are left out. An empty
// list answers at once without a statement. Any row that does not decode (a NULL
// claimed_at) fails the whole read.
StoreResult<std::vector<models::ClaimedLead>> get_claimed_leads_by_ids_batch(const db::AppDatabase& db,
                                                                            std::string_view tenant_id,
                                                                            const std::vector<std::string>& ids);

// Sets `enriched` (or `validated`) and its time to now on the tenant's claimed leads of
// `ids` in one statement; nothing runs for an empty list. Other tenants' rows are untouched.
StoreResult<void> mark_claimed_leads_enriched_batch(const db::AppDatabase& db, std::string_view tenant_id,
                                                    const std::vector<std::string>& ids);
StoreResult<void> mark_claimed_leads_validated_batch(const db::AppDatabase& db, std::string_view tenant_id,
                                                     const std::vector<std::string>& ids);

}  // namespace claims
