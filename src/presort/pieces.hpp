// The mail pieces of a tenant's selected claimed leads: which claimed leads a request keeps,
// and the mailing address each lead gives (the validated one for a validated claim, the
// enriched one for an enriched claim, else none). Pure, but for the one read of the
// claimed leads; safe from any thread.
#pragma once

#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/app_database.hpp"
#include "models/claim_flags.hpp"
#include "models/claimed_lead.hpp"
#include "models/lead.hpp"
#include "models/mailing_address.hpp"
#include "presort/types.hpp"

namespace presort {

// How many of the tenant's newest claimed leads a request chooses from.
inline constexpr std::int32_t kClaimedLeadsRead = 100000;

// The ids and flags of the tenant's claimed leads (its kClaimedLeadsRead newest) whose id is
// requested, each once, in no set order; requested ids that match none are ignored. The
// error is the AppDbError's display text.
std::expected<std::vector<models::ClaimFlags>, std::string> select_claimed_leads(
    const db::AppDatabase& db, std::string_view tenant_id, const std::vector<std::string>& requested_ids);

// The court-record lead ids of the claimed leads, in their order.
std::vector<std::int64_t> lead_ids_of(const std::vector<models::ClaimedLead>& claimed);
std::vector<std::int64_t> lead_ids_of(const std::vector<models::ClaimFlags>& claimed);

// Lead id to its claimed lead; of two with one lead id the later in the list wins.
std::unordered_map<std::int64_t, const models::ClaimedLead*> claimed_by_lead(
    const std::vector<models::ClaimedLead>& claimed);
std::unordered_map<std::int64_t, const models::ClaimFlags*> claimed_by_lead(
    const std::vector<models::ClaimFlags>& claimed);

// The piece of one lead (whole, or its mailing addresses alone), or none when its claim is
// neither validated nor enriched or the chosen address lacks a street, city, state or ZIP.
std::optional<PresortAddress> build_piece(const models::ClaimedLead& claimed, const models::Lead& lead);
std::optional<PresortAddress> build_piece(const models::ClaimFlags& claimed, const models::MailingAddress& lead);

// One piece per lead that gives one, in lead order; leads without a claimed lead give none.
std::vector<PresortAddress> build_pieces(const std::vector<models::Lead>& leads,
                                         const std::unordered_map<std::int64_t, const models::ClaimedLead*>& claimed);
std::vector<PresortAddress> build_pieces(const std::vector<models::MailingAddress>& leads,
                                         const std::unordered_map<std::int64_t, const models::ClaimFlags*>& claimed);

}  // namespace presort
