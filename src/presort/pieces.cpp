/*
 * Turns a tenant's claimed leads into mail pieces. select_claimed_leads reads the claim flags that
 * match the requested ids. lead_ids_of and claimed_by_lead give the lead ids to fetch and a lookup
 * from lead id to claim, and build_pieces joins the fetched leads to that lookup. Each public
 * overload forwards to one template, so a whole Lead with a ClaimedLead and a MailingAddress with
 * ClaimFlags take the same path. The lookups hold pointers into the caller's claim vector, so that
 * vector must outlive them and must not be resized while they are used.
 */
#include "presort/pieces.hpp"

#include "claims/store.hpp"

namespace presort {
namespace {

// The enriched ZIP text split at its hyphens: the part before the first, and the part up to
// the next one (possibly empty) when there is a first.
std::pair<std::string, std::optional<std::string>> split_zip(const std::string& zip) {
  const std::size_t hyphen = zip.find('-');
  if (hyphen == std::string::npos) return {zip, std::nullopt};
  // The second hyphen bounds zip4, so any later part is dropped: "12345-6789-01" gives "12345" and
  // "6789", while "12345-" gives "12345" and an empty zip4.
  const std::size_t end = zip.find('-', hyphen + 1);
  return {zip.substr(0, hyphen), zip.substr(hyphen + 1, end == std::string::npos ? std::string::npos : end - hyphen - 1)};
}

}  // namespace

std::expected<std::vector<models::ClaimFlags>, std::string> select_claimed_leads(
    const db::AppDatabase& db, std::string_view tenant_id, const std::vector<std::string>& requested_ids) {
  auto kept = claims::get_newest_claim_flags(db, tenant_id, kClaimedLeadsRead, requested_ids);
  // The database error is turned into its display text here, so callers only ever see a string.
  if (!kept) return std::unexpected(kept.error().text());
  return std::move(*kept);
}

namespace {

template <class Claim>
std::vector<std::int64_t> lead_ids_in(const std::vector<Claim>& claimed) {
  std::vector<std::int64_t> ids;
  ids.reserve(claimed.size());
  for (const auto& c : claimed) ids.push_back(c.lead_id);
  return ids;
}

template <class Claim>
std::unordered_map<std::int64_t, const Claim*> by_lead(const std::vector<Claim>& claimed) {
  std::unordered_map<std::int64_t, const Claim*> out;
  out.reserve(claimed.size());
  // The map stores the addresses of elements of `claimed`, not copies.
  for (const auto& c : claimed) out[c.lead_id] = &c;
  return out;
}

}  // namespace

std::vector<std::int64_t> lead_ids_of(const std::vector<models::ClaimedLead>& claimed) { return lead_ids_in(claimed); }
std::vector<std::int64_t> lead_ids_of(const std::vector<models::ClaimFlags>& claimed) { return lead_ids_in(claimed); }

std::unordered_map<std::int64_t, const models::ClaimedLead*> claimed_by_lead(
    const std::vector<models::ClaimedLead>& claimed) {
  return by_lead(claimed);
}

std::unordered_map<std::int64_t, const models::ClaimFlags*> claimed_by_lead(
    const std::vector<models::ClaimFlags>& claimed) {
  return by_lead(claimed);
}

namespace {

// A lead and its mailing addresses name the fields alike, and so do a claimed lead and its flags.
template <class Claim, class Lead>
std::optional<PresortAddress> piece_of(const Claim& claimed, const Lead& lead) {
  // A lead with no deliverability value counts as not deliverable.
  PresortAddress piece{.claimed_lead_id = claimed.id,
                       .lead_id = lead.id,
                       .is_deliverable = lead.defendant_address_deliverable.value_or(false)};
  // The validated address wins even when the claim is also enriched. If any validated field is
  // missing, no piece is made, and there is no fall back to the enriched address.
  if (claimed.validated) {
    if (!lead.defendant_validated_street || !lead.defendant_validated_city || !lead.defendant_validated_state ||
        !lead.defendant_validated_zip)
      return std::nullopt;
    piece.street = *lead.defendant_validated_street;
    piece.city = *lead.defendant_validated_city;
    piece.state = *lead.defendant_validated_state;
    piece.zip5 = *lead.defendant_validated_zip;
    piece.zip4 = lead.defendant_validated_zip4;
    return piece;
  }
  // Only the enriched ZIP text is required beyond street, city and state, because zip5 and zip4
  // are both cut from it.
  if (!claimed.enriched || !lead.defendant_zip || !lead.defendant_street || !lead.defendant_city ||
      !lead.defendant_state)
    return std::nullopt;
  piece.street = *lead.defendant_street;
  piece.city = *lead.defendant_city;
  piece.state = *lead.defendant_state;
  // The part before the hyphen is not checked for five digits here; preview_presort later counts
  // such a piece as excluded.
  std::tie(piece.zip5, piece.zip4) = split_zip(*lead.defendant_zip);
  return piece;
}

template <class Lead, class Claim>
std::vector<PresortAddress> pieces_of(const std::vector<Lead>& leads,
                                      const std::unordered_map<std::int64_t, const Claim*>& claimed) {
  std::vector<PresortAddress> pieces;
  pieces.reserve(leads.size());
  for (const auto& lead : leads) {
    auto found = claimed.find(lead.id);
    if (found == claimed.end()) continue;
    // A lead with a claim but no usable address is skipped, so the output can be shorter than the
    // leads with claims.
    if (auto piece = piece_of(*found->second, lead)) pieces.push_back(std::move(*piece));
  }
  return pieces;
}

}  // namespace

std::optional<PresortAddress> build_piece(const models::ClaimedLead& claimed, const models::Lead& lead) {
  return piece_of(claimed, lead);
}

std::optional<PresortAddress> build_piece(const models::ClaimFlags& claimed, const models::MailingAddress& lead) {
  return piece_of(claimed, lead);
}

std::vector<PresortAddress> build_pieces(const std::vector<models::Lead>& leads,
                                         const std::unordered_map<std::int64_t, const models::ClaimedLead*>& claimed) {
  return pieces_of(leads, claimed);
}

std::vector<PresortAddress> build_pieces(const std::vector<models::MailingAddress>& leads,
                                         const std::unordered_map<std::int64_t, const models::ClaimFlags*>& claimed) {
  return pieces_of(leads, claimed);
}

}  // namespace presort
