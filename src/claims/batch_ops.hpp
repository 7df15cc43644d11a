// The flag updates the batch enrichment and validation run for each lead they finish (their
// read is claims::get_claimed_leads_by_ids), on a connection the caller holds so that the
// flag and the lead's bill are one transaction. Confined to the given tenant's rows; the
// caller's thread uses the connection alone.
#pragma once

#include <string_view>

#include "claims/store.hpp"
#include "db/pg_connection.hpp"

namespace claims {

// Sets `enriched` (or `validated`) and its time to now on the tenant's claimed lead `id`.
// Other tenants' rows are untouched; an id the tenant lacks changes nothing.
StoreResult<void> mark_claimed_lead_enriched_on(db::PgConnection& connection, std::string_view tenant_id,
                                                std::string_view id);
StoreResult<void> mark_claimed_lead_validated_on(db::PgConnection& connection, std::string_view tenant_id,
                                                 std::string_view id);

}  // namespace claims
