/*
 * Turns a request's claimed leads into a presorted run and the line format that writes it.
 * presort_leads reads the tenant and the claims, builds one piece per lead from its mailing
 * address, runs the presort engine, computes the statistics, puts the lines in mailing order and,
 * when the tenant has a mailer id, issues serials and builds barcode digits. PresortLines keeps a
 * reference to the finished PresortedLeads and maps that point into its run's pieces and bundles,
 * so that object must outlive it and its run must not change afterwards.
 */
#include "export/presort_lines.hpp"

#include <algorithm>
#include <optional>
#include <tuple>
#include <unordered_set>

#include "core/uuid.hpp"
#include "db/app_database.hpp"
#include "leads/leads_database.hpp"
#include "presort/imb.hpp"
#include "presort/pieces.hpp"
#include "presort/serial_store.hpp"

namespace exports {
namespace {

using presort::PresortAddress;
using PieceByLead = std::unordered_map<std::int64_t, const PresortAddress*>;

// The digits after the first 20 become the routing code in presort_values; a 31-character barcode
// string gives an 11-character routing code.
constexpr std::size_t kTrackingDigits = 20;

// The pointers point into `pieces`, so the map is valid only while that vector is not moved or
// resized; for a repeated lead id the last piece wins.
PieceByLead pieces_by_lead(const std::vector<PresortAddress>& pieces) {
  PieceByLead by_lead;
  by_lead.reserve(pieces.size());
  for (const auto& piece : pieces) by_lead[piece.lead_id] = &piece;
  return by_lead;
}

// Presorted leads first in mailing order (level, bundle id, sequence within the bundle);
// the stable sort keeps every other lead in the order of the request.
void sort_in_mailing_order(std::vector<std::int64_t>& lead_ids, const PieceByLead& piece_by_lead) {
  using Key = std::tuple<int, std::optional<std::string_view>, std::optional<std::uint32_t>>;
  // Leads without a piece, or whose piece has no level, get level 99 and sort after every
  // presorted lead, whose level is shifted up by one. Within a level an empty bundle or sequence
  // sorts before any value; a level-0 piece in bundle "B2" at sequence 3 gives (1, "B2", 3).
  auto key = [&](std::int64_t lead_id) -> Key {
    auto found = piece_by_lead.find(lead_id);
    if (found == piece_by_lead.end() || !found->second->presort_level) return {99, std::nullopt, std::nullopt};
    const PresortAddress& piece = *found->second;
    std::optional<std::string_view> bundle;
    if (piece.bundle_id) bundle = *piece.bundle_id;
    return {static_cast<int>(*piece.presort_level) + 1, bundle, piece.bundle_sequence};
  };
  // The key is recomputed, with a hash lookup, on every comparison.
  std::ranges::stable_sort(lead_ids, {}, key);
}

// The pieces of the claims' leads, in the order of the request, from their mailing
// addresses; the leads without a court record are dropped from the claims' lead ids.
std::expected<std::vector<PresortAddress>, std::string> read_pieces(const app::AppState& state,
                                                                   ExportClaims& claims) {
  auto addresses = state.leads_db->get_mailing_addresses(claims.lead_ids);
  if (!addresses) return std::unexpected(addresses.error().text());
  std::unordered_map<std::int64_t, std::size_t> at;
  at.reserve(addresses->size());
  // emplace keeps the first index when the address rows repeat a lead id.
  for (std::size_t i = 0; i < addresses->size(); ++i) at.emplace((*addresses)[i].id, i);
  std::unordered_set<std::int64_t> found;
  found.reserve(at.size());
  for (const auto& [lead_id, i] : at) found.insert(lead_id);
  // The leads that returned no address row are removed from the claims here, so the loop below
  // only visits ids that have an entry in `at`.
  if (auto kept = keep_existing(claims, std::move(found)); !kept) return std::unexpected(kept.error());
  std::vector<PresortAddress> pieces;
  pieces.reserve(claims.lead_ids.size());
  for (std::int64_t lead_id : claims.lead_ids) {
    // at() throws when a lead is missing from the claim maps, so read_claims and keep_existing
    // must leave only lead ids those maps hold.
    models::ClaimFlags claim{.id = claims.claimed_id_by_lead.at(lead_id), .lead_id = lead_id};
    claim.enriched = claims.enriched_by_claimed.at(claim.id);
    claim.validated = claims.validated_by_claimed.at(claim.id);
    // A lead whose piece cannot be built gets no piece; it sorts last and its presort columns stay
    // blank.
    if (auto piece = presort::build_piece(claim, (*addresses)[at.at(lead_id)])) pieces.push_back(std::move(*piece));
  }
  return pieces;
}

// One serial per presorted piece, then the digits of each piece that has one, by lead.
std::expected<void, std::string> build_barcodes(const db::AppDatabase& db, std::string_view tenant_id,
                                                const std::string& mailer_id,
                                                const std::vector<PresortAddress>& pieces,
                                                presort::MailClass mail_class,
                                                std::unordered_map<std::int64_t, std::string>& by_lead) {
  // Each call draws a new export id, and the issued serials are stored under it.
  auto export_id = core::new_uuid_v4();
  if (!export_id) return std::unexpected(export_id.error());
  std::vector<std::string> claimed_ids;
  claimed_ids.reserve(pieces.size());
  for (const auto& piece : pieces) claimed_ids.push_back(piece.claimed_lead_id);
  auto serials = presort::get_next_imb_serial(db, tenant_id, mailer_id, *export_id, claimed_ids,
                                              static_cast<std::uint32_t>(pieces.size()));
  if (!serials) return std::unexpected(serials.error());
  // Pieces and serials are paired by index; if fewer serials come back, the last pieces get no
  // digits.
  for (std::size_t i = 0; i < pieces.size() && i < serials->size(); ++i) {
    const auto& piece = pieces[i];
    auto imb = presort::imb::generate_imb(mailer_id, (*serials)[i], piece.zip5, piece.zip4, std::nullopt, mail_class);
    // When generation fails the lead keeps no digits, but its serial is already issued.
    if (imb) by_lead.emplace(piece.lead_id, imb->to_string_representation());
  }
  return {};
}

}  // namespace

std::expected<PresortedLeads, std::string> presort_leads(const app::AppState& state, std::string_view tenant_id,
                                                         const PresortRequest& request) {
  const auto& db = *state.app_db;
  auto tenant = db.get_tenant_by_id(tenant_id);
  if (!tenant) return std::unexpected(tenant.error().text());
  // The read succeeded but found no tenant.
  if (!*tenant) return std::unexpected(std::string("Tenant not found"));
  const std::optional<std::string> mailer_id = (*tenant)->usps_mailer_id;
  const presort::MailClass mail_class = presort::parse_mail_class(request.mail_class);

  auto claims = read_claims(state, tenant_id, request.claimed_lead_ids);
  if (!claims) return std::unexpected(claims.error());
  // The claims move into the result before read_pieces prunes them, so line_order below copies the
  // pruned lead list.
  PresortedLeads presorted{.claims = std::move(*claims), .with_imb = mailer_id.has_value()};
  auto pieces = read_pieces(state, presorted.claims);
  if (!pieces) return std::unexpected(pieces.error());
  // The run takes ownership of the pieces; every later pointer refers to run.pieces.
  presorted.run = presort::engine::presort_addresses(std::move(*pieces), request.exclude_non_deliverable);
  const auto& run = presorted.run;
  presorted.statistics = presort::engine::calculate_statistics(run.pieces, run.bundles, run.exclusions);
  presorted.line_order = presorted.claims.lead_ids;
  // The lead map is a temporary that serves only this sort.
  sort_in_mailing_order(presorted.line_order, pieces_by_lead(run.pieces));

  // A serial store failure fails the whole export, even though the run is already complete.
  if (mailer_id)
    if (auto built = build_barcodes(db, tenant_id, *mailer_id, run.pieces, mail_class, presorted.imb_by_lead); !built)
      return std::unexpected(built.error());
  return presorted;
}

// piece_by_lead_ and tray_by_bundle_ refer to memory inside presorted.run.
PresortLines::PresortLines(const PresortedLeads& presorted)
    : presorted_(presorted), piece_by_lead_(pieces_by_lead(presorted.run.pieces)) {
  // The first bundle of an id gives its tray.
  for (const auto& bundle : presorted.run.bundles) tray_by_bundle_.try_emplace(bundle.id, bundle.tray_label);
}

std::string PresortLines::header(const std::vector<std::string>& columns) const {
  return build_presort_header_line_with_custom(presorted_.with_imb, columns);
}

void PresortLines::append(std::string& out, const StandardRowData& row,
                          const std::vector<std::string>& values) const {
  // The presort columns are looked up by the row's lead id, so a row of a lead without a piece
  // gets blank presort columns.
  out += build_presort_csv_line_with_custom(row, presort_values(row.lead.id), presorted_.with_imb, values);
}

PresortRowData PresortLines::presort_values(std::int64_t lead_id) const {
  PresortRowData values;
  auto found = piece_by_lead_.find(lead_id);
  // A lead without a piece gets an all-empty PresortRowData.
  if (found == piece_by_lead_.end()) return values;
  const PresortAddress& piece = *found->second;
  if (piece.presort_level) values.presort_level = presort::level_label(*piece.presort_level);
  if (piece.bundle_id) {
    values.bundle_id = *piece.bundle_id;
    // The keys are string_views into run.bundles; a bundle id missing from the bundles leaves the
    // tray blank.
    if (auto tray = tray_by_bundle_.find(*piece.bundle_id); tray != tray_by_bundle_.end())
      values.tray_label = tray->second;
  }
  if (piece.bundle_sequence) values.bundle_sequence = std::to_string(*piece.bundle_sequence);
  if (auto digits = presorted_.imb_by_lead.find(lead_id); digits != presorted_.imb_by_lead.end()) {
    values.imb_barcode = digits->second;
    // A barcode string of exactly 20 characters or fewer still fills imb_barcode but leaves the
    // routing code empty.
    if (digits->second.size() > kTrackingDigits) values.imb_routing_code = digits->second.substr(kTrackingDigits);
  }
  return values;
}

}  // namespace exports
