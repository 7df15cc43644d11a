// The court-record database, read only: a pool of at most 5 PostgreSQL connections (3 s to
// acquire one) shared by every court-record query, and the reads of leads and of a lead's
// charges and calendar events. Copies share one
// pool; any number of threads may use a handle. Errors carry the client's message alone.
#pragma once

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db/pg_pool.hpp"
#include "leads/leads_error.hpp"
#include "models/lead.hpp"
#include "models/lead_details.hpp"
#include "models/lead_filter.hpp"

namespace leads {

class LeadsDatabase {
 public:
  // Parses the URL, opens the pool and checks it with "SELECT 1". Prints two progress lines,
  // never the URL. The error's context names the step that failed.
  static std::expected<LeadsDatabase, LeadsError> connect(std::string url);

  db::PgPool& pool() const { return *pool_; }

  // The most ids get_lead_ids_filtered gives.
  static constexpr int kMaxFilteredIds = 10000;

  // The lead with this id, whatever its phase, or nullopt when there is none.
  std::expected<std::optional<models::Lead>, LeadsError> get_lead_by_id(std::int64_t id) const;

  // The leads of `ids` that exist, whatever their phase: each once however often its id is
  // listed, in the database's order, unknown ids left out. One statement for the whole
  // list; none for an empty list.
  std::expected<std::vector<models::Lead>, LeadsError> get_leads_by_ids(const std::vector<std::int64_t>& ids) const;

  // The ids of at most kMaxFilteredIds complete leads that match `filter`, newest filing
  // date first (leads without one before all others), a higher id first on equal dates.
  std::expected<std::vector<std::int64_t>, LeadsError> get_lead_ids_filtered(const models::LeadFilter& filter) const;

  // The ids of every complete lead that matches `filter`, however many, in no set order.
  std::expected<std::vector<std::int64_t>, LeadsError> get_all_lead_ids_filtered(
      const models::LeadFilter& filter) const;

  // A lead's charges by sequence number (unnumbered ones last) and its calendar events
  // newest first (undated ones first). An unknown lead id gives an empty list.
  std::expected<std::vector<models::Charge>, LeadsError> get_lead_charges(std::int64_t lead_id) const;
  std::expected<std::vector<models::CalendarEvent>, LeadsError> get_lead_events(std::int64_t lead_id) const;

 private:
  explicit LeadsDatabase(std::shared_ptr<db::PgPool> pool) : pool_(std::move(pool)) {}

  std::shared_ptr<db::PgPool> pool_;
};

}  // namespace leads
