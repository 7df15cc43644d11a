// The court-record database, read only: a pool of at most 5 PostgreSQL connections (3 s to
// acquire one) shared by every court-record query, and its reads: leads, lead pages, a
// lead's charges, hearings and docket entries, judge names and filter choices. Copies share
// one pool; any number of threads may use a handle. Errors carry the client's message alone.
#pragma once

#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "db/pg_pool.hpp"
#include "leads/filter_options.hpp"
#include "leads/kept_reads.hpp"
#include "leads/lead_page.hpp"
#include "leads/leads_error.hpp"
#include "models/lead.hpp"
#include "models/lead_details.hpp"
#include "models/lead_filter.hpp"
#include "models/lead_list_result.hpp"
#include "models/mailing_address.hpp"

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
  // The same leads in the order of `ids`, a repeated id at its first place only.
  std::expected<std::vector<models::Lead>, LeadsError> get_leads_in_order(const std::vector<std::int64_t>& ids) const;

  // The id and docket number (empty when NULL) of each lead of `ids` that exists, whatever
  // its phase, each once, in the database's order: get_leads_by_ids narrowed to two columns.
  std::expected<std::vector<std::pair<std::int64_t, std::string>>, LeadsError> get_docket_numbers(
      const std::vector<std::int64_t>& ids) const;

  // The mailing addresses of the leads of `ids` that get_leads_by_ids would read, in the
  // database's order: all that a mail piece takes of a lead.
  std::expected<std::vector<models::MailingAddress>, LeadsError> get_mailing_addresses(
      const std::vector<std::int64_t>& ids) const;

  // The ids of at most kMaxFilteredIds complete leads that match `filter`, newest filing
  // date first (leads without one before all others), a higher id first on equal dates.
  std::expected<std::vector<std::int64_t>, LeadsError> get_lead_ids_filtered(const models::LeadFilter& filter) const;

  // The page size when none is asked for.
  static constexpr std::int32_t kDefaultPageSize = 50;

  // One page of the complete leads that match `filter`, unscrubbed, with the count of all of
  // them (counted while the page is read, or kept from a count of the same statement in the
  // last 30 s: a changed filter or excluded-id list is counted afresh; a count that fails is
  // the answer before a page that fails). A text or name search of at most kKeptIdsAtMost
  // matches (as the planner guesses them, then read) keeps its ids in page order for as long,
  // and the same filter's other pages are read from them. The order comes from sort_expression and sort_direction (lead_sort.hpp),
  // with the lead id last in the same direction so that pages do not overlap. `limit` (default
  // kDefaultPageSize) and `offset` (default 0) go to the database unchanged: a negative one
  // is the database's error.
  std::expected<models::LeadListResult, LeadsError> get_leads(const models::LeadFilter& filter,
                                                              std::optional<std::int32_t> limit,
                                                              std::optional<std::int32_t> offset,
                                                              const std::optional<std::string>& sort_by,
                                                              const std::optional<std::string>& sort_order) const;

  // The ids of the page of `limit` ids from `offset` on, through the runs of `statements` in
  // order; `ran`, when given, receives every statement run, in order.
  std::expected<std::vector<std::int64_t>, LeadsError> page_ids(const LeadPageStatements& statements,
                                                                std::int32_t limit, std::int32_t offset,
                                                                std::vector<Statement>* ran = nullptr) const;

  // Forgets every kept count and id list: the next page of any filter reads them again.
  void forget_kept_reads() const {
    counts_->clear();
    id_lists_->clear();
  }

  // A lead's charges by sequence number (unnumbered ones last), hearings and docket entries
  // newest first (undated ones first). An unknown lead id gives an empty list.
  std::expected<std::vector<models::Charge>, LeadsError> get_lead_charges(std::int64_t lead_id) const;
  std::expected<std::vector<models::CalendarEvent>, LeadsError> get_lead_events(std::int64_t lead_id) const;
  // The charges of every lead of `ids` (repeats allowed), each lead's list ordered as
  // get_lead_charges orders it; a lead without charges has no entry. One statement with the
  // ids as one array parameter; none for an empty list.
  std::expected<std::unordered_map<std::int64_t, std::vector<models::Charge>>, LeadsError> get_charges_by_lead(
      const std::vector<std::int64_t>& ids) const;
  std::expected<std::vector<models::DocketEntry>, LeadsError> get_docket_entries(std::int64_t lead_id) const;

  // The full names ("Hon. Alice Marie Brown III": prefix, given name or initial, middle name
  // or initials, surname, suffix, single blanks) of the judges of `ids`, repeats allowed;
  // an id without a judge has no entry, a judge without a surname the empty name. One
  // statement for the whole list; none for an empty list.
  std::expected<std::map<std::int64_t, std::string>, LeadsError> get_judge_names(
      const std::vector<std::int64_t>& ids) const;

  // The distinct counties (at most 100), case types (20), case statuses (20), charge grades
  // (30) and non-empty court offices (200) of every lead and charge, whatever the lead's
  // phase, each list in byte order; which values make a capped list is the database's
  // choice. One statement.
  std::expected<FilterOptions, LeadsError> get_filter_options() const;

  // The statutes (at most 500), non-empty arresting agencies and townships (200 each) of the
  // complete leads that match `filter` without its statute, agency, township and included-id
  // lists, in the database's collation order.
  std::expected<ContextualFilterOptions, LeadsError> get_contextual_filter_options(
      const models::LeadFilter& filter) const;

  // The ids of every complete lead that matches `filter`, however many, in no set order.
  std::expected<std::vector<std::int64_t>, LeadsError> get_all_lead_ids_filtered(
      const models::LeadFilter& filter) const;

 private:
  explicit LeadsDatabase(std::shared_ptr<db::PgPool> pool)
      : pool_(std::move(pool)),
        counts_(std::make_shared<KeptCounts>()),
        id_lists_(std::make_shared<KeptIdLists>(std::chrono::seconds(30), kKeptIdLists)) {}

  // A search's matches read whole and kept for its page flips: at most this many ids each
  // (800 KB), at most kKeptIdLists lists at once.
  static constexpr std::int64_t kKeptIdsAtMost = 100000;
  static constexpr std::size_t kKeptIdLists = 32;

  // One statement of a page, with its parallel workers when it asks for them.
  std::expected<db::PgResult, db::PgError> read(const Statement& s) const;
  // The count of `count`, kept or counted now (and then kept).
  std::expected<std::int64_t, LeadsError> kept_count(const Statement& count) const;
  // Runs `s`, whose rows are lead ids, adding them to `ids`; answers how many it read.
  std::expected<std::int32_t, LeadsError> append_ids(const Statement& s, std::vector<std::int64_t>& ids) const;
  // The planner's guess of how many leads `estimate` (LeadPageStatements::estimate) reads.
  std::expected<double, LeadsError> estimated_matches(const Statement& estimate) const;
  // Every id of the runs of `statements` in page order; none when they are more than `at_most`.
  std::expected<std::optional<std::vector<std::int64_t>>, LeadsError> whole_order(
      const LeadPageStatements& statements, std::int64_t at_most) const;

  std::shared_ptr<db::PgPool> pool_;
  std::shared_ptr<KeptCounts> counts_;
  std::shared_ptr<KeptIdLists> id_lists_;
};

}  // namespace leads
