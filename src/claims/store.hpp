// The claimed-lead store of the application database: a tenant's claimed leads, read page
// by page, counted, listed by id and by court-record lead id, read one by one, marked
// enriched or validated, and inserted by a claim. Every statement is confined to the given
// tenant's rows. No lock of its own; safe from any thread (the database orders statements).
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "claims/claimed_lead_filter.hpp"
#include "db/app_database.hpp"
#include "models/claim_flags.hpp"
#include "models/claimed_lead.hpp"
#include "models/lead.hpp"

namespace claims {

template <class T>
using StoreResult = std::expected<T, db::AppDbError>;

// The answer to an id that names no claimed lead of the current tenant.
inline constexpr std::string_view kClaimedLeadNotFound = "Claimed lead not found";

// A statement of the claimed-lead store with its parameters; one that matches nothing is
// not to be run (its answer is empty).
struct ClaimedLeadsStatement {
  std::string sql;
  db::Params params;
  bool matches_nothing = false;
};
// The statements of get_claimed_leads_filtered and get_claimed_leads_count_filtered.
ClaimedLeadsStatement claimed_leads_page_statement(std::string_view tenant_id, std::optional<std::int32_t> limit,
                                                   std::optional<std::int32_t> offset, const ClaimedLeadFilter& filter);
ClaimedLeadsStatement claimed_leads_count_statement(std::string_view tenant_id, const ClaimedLeadFilter& filter);

// The page of the tenant's claimed leads that match `filter`, newest claim first (rows of
// equal claimed_at in the database's order). `limit` defaults to 100 and `offset` to 0; both
// go to the database unchanged, so a negative one fails there.
StoreResult<std::vector<models::ClaimedLead>> get_claimed_leads_filtered(const db::AppDatabase& db,
                                                                        std::string_view tenant_id,
                                                                        std::optional<std::int32_t> limit,
                                                                        std::optional<std::int32_t> offset,
                                                                        const ClaimedLeadFilter& filter);

// The ids of the matching claimed leads, newest claim first, without a limit.
StoreResult<std::vector<std::string>> get_claimed_lead_ids_filtered(const db::AppDatabase& db,
                                                                   std::string_view tenant_id,
                                                                   const ClaimedLeadFilter& filter);

// How many claimed leads match.
StoreResult<std::int64_t> get_claimed_leads_count_filtered(const db::AppDatabase& db, std::string_view tenant_id,
                                                          const ClaimedLeadFilter& filter);

// The court-record lead ids of all the tenant's claimed leads, in no set order.
StoreResult<std::vector<std::int64_t>> get_claimed_lead_ids(const db::AppDatabase& db, std::string_view tenant_id);

// How many claimed leads the tenant has.
StoreResult<std::int64_t> get_claimed_leads_total(const db::AppDatabase& db, std::string_view tenant_id);

// Every claimed lead of the tenant, newest claim first (a higher id first on equal times),
// read in pages of kAllPageSize so that no tenant is cut off at a page's end.
inline constexpr std::int32_t kAllPageSize = 10000;
StoreResult<std::vector<models::ClaimedLead>> get_all_claimed_leads(const db::AppDatabase& db,
                                                                   std::string_view tenant_id);

// The tenant's claimed lead of this id, or nullopt when the tenant has none of that id.
StoreResult<std::optional<models::ClaimedLead>> get_claimed_lead_by_id(const db::AppDatabase& db,
                                                                      std::string_view tenant_id,
                                                                      std::string_view claimed_lead_id);

// The tenant's claimed leads of these ids (each once), newest claim first (a higher id
// first on equal times); ids of no claimed lead of the tenant are left out. One statement
// with the ids as one array parameter, however many; none for an empty list.
StoreResult<std::vector<models::ClaimedLead>> get_claimed_leads_by_ids(const db::AppDatabase& db,
                                                                      std::string_view tenant_id,
                                                                      const std::vector<std::string>& ids);

// The same claims' ids and flags alone, in the same order.
StoreResult<std::vector<models::ClaimFlags>> get_claim_flags_by_ids(const db::AppDatabase& db,
                                                                   std::string_view tenant_id,
                                                                   const std::vector<std::string>& ids);

// The ids and flags of the tenant's `newest` newest claims (as get_claimed_leads_filtered
// without a filter reads them) whose id is in `ids`, in no set order; none for an empty list.
StoreResult<std::vector<models::ClaimFlags>> get_newest_claim_flags(const db::AppDatabase& db,
                                                                   std::string_view tenant_id, std::int32_t newest,
                                                                   const std::vector<std::string>& ids);

// Sets exported and exported_at (now) on the tenant's claimed leads of these ids, in one
// statement with one array parameter; other tenants' and unknown ids change nothing.
// An empty list runs nothing.
StoreResult<void> mark_claimed_leads_exported(const db::AppDatabase& db, std::string_view tenant_id,
                                              const std::vector<std::string>& claimed_lead_ids);

// Sets the flag and its time to now. An id that names no claimed lead of the tenant
// changes nothing and succeeds.
StoreResult<void> mark_claimed_lead_enriched(const db::AppDatabase& db, std::string_view tenant_id,
                                             std::string_view claimed_lead_id);
StoreResult<void> mark_claimed_lead_validated(const db::AppDatabase& db, std::string_view tenant_id,
                                              std::string_view claimed_lead_id);

// A court-record lead to claim: its id and docket number.
struct LeadDocketPair {
  std::int64_t lead_id = 0;
  std::string docket_number;

  bool operator==(const LeadDocketPair&) const = default;
};

// One pair per lead, in list order; duplicates are kept.
std::vector<LeadDocketPair> collect_lead_docket_pairs(const std::vector<models::Lead>& leads);

// The one insert statement of the claims of `pairs` (new ids, claimed now; at most 1000
// pairs), which returns the ids of the rows it inserted, and those rows as written.
struct ClaimInsert {
  std::string sql;
  db::Params params;
  std::vector<models::ClaimedLead> rows;
};
StoreResult<ClaimInsert> claim_insert_statement(std::string_view tenant_id, std::string_view user_id,
                                               std::span<const LeadDocketPair> pairs);

// Inserts one claim per pair that the tenant does not hold yet (new id, claimed now), up to
// 1000 pairs per statement, and gives the inserted claims as written, in pair order; a
// lead listed twice is claimed once. The first failing statement ends it with that failure;
// on a connection outside a transaction the claims of the statements before it stay.
StoreResult<std::vector<models::ClaimedLead>> insert_claims(db::PgConnection& connection, std::string_view tenant_id,
                                                           std::string_view user_id,
                                                           const std::vector<LeadDocketPair>& pairs);
// The same on a pooled connection, each insert committed on its own.
StoreResult<std::vector<models::ClaimedLead>> claim_leads(const db::AppDatabase& db, std::string_view tenant_id,
                                                         std::string_view user_id,
                                                         const std::vector<LeadDocketPair>& pairs);

}  // namespace claims
