/*
 * Finds the target of one enrichment: the editor session and its tenant, then that tenant's
 * claimed lead, then its court record. Each step's failure becomes a plain text.
 */
#include "enrichment/claimed_target.hpp"

#include "auth/editor_access.hpp"
#include "claims/store.hpp"

namespace enrichment {

std::expected<ClaimedTarget, std::string> editor_claimed_lead(const db::AppDatabase& db,
                                                              const std::string& claimed_lead_id) {
  auto current = auth::get_current_editor_and_tenant(db);
  if (!current) return std::unexpected(current.error());
  // The lookup is scoped to the session's tenant, so another tenant's id comes back as not found.
  auto claimed = claims::get_claimed_lead_by_id(db, current->second.id, claimed_lead_id);
  if (!claimed) return std::unexpected(claimed.error().text());
  // The outer expected holds the database error. An empty inner optional means no row was found.
  if (!*claimed) return std::unexpected(std::string("Claimed lead not found"));
  return ClaimedTarget{current->first.id, current->second.id, std::move(**claimed)};
}

std::expected<models::Lead, std::string> court_record(const leads::LeadsDatabase& leads_db, std::int64_t lead_id) {
  auto lead = leads_db.get_lead_by_id(lead_id);
  if (!lead) return std::unexpected(lead.error().text());
  if (!*lead) return std::unexpected(std::string("Lead not found"));
  return std::move(**lead);
}

}  // namespace enrichment
