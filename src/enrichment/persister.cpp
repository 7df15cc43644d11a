/*
 * Marks and bills each found or validated lead as its answer arrives. keep() sets the flag and
 * records one usage event in one database transaction. Only the tally and the first failure text
 * sit under the mutex, so concurrent calls do their database work side by side.
 */
#include "enrichment/persister.hpp"

#include "claims/batch_ops.hpp"
#include "db/app_db/connection_reads.hpp"
#include "db/transaction.hpp"
#include "db/usage.hpp"

namespace enrichment {

void BatchPersister::keep(std::string_view claimed_lead_id) {
  const bool enriched = flag_ == Flag::Enriched;
  auto kept = db::in_transaction(db_, [&](db::PgConnection& c) -> std::expected<void, db::AppDbError> {
    auto marked = enriched ? claims::mark_claimed_lead_enriched_on(c, tenant_id_, claimed_lead_id)
                           : claims::mark_claimed_lead_validated_on(c, tenant_id_, claimed_lead_id);
    if (!marked) return marked;
    const auto event = enriched ? db::usage_event::kEnrichment : db::usage_event::kAddressValidation;
    auto billed = db::record_usage_event_internal(c, tenant_id_, user_id_, event, 1);
    if (!billed) return std::unexpected(billed.error());
    return {};
  });
  std::lock_guard lock(mutex_);
  if (kept) {
    ++billed_;
  } else if (!failure_) {
    // Only the first failure is stored; later failures leave its text unchanged.
    failure_ = std::string(enriched ? "Failed to batch-mark enriched: " : "Failed to batch-mark validated: ") +
               kept.error().text();
  }
}

std::uint32_t BatchPersister::billed() const {
  std::lock_guard lock(mutex_);
  return billed_;
}

std::optional<std::string> BatchPersister::failure() const {
  std::lock_guard lock(mutex_);
  return failure_;
}

}  // namespace enrichment
