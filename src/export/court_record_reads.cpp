#include "export/court_record_reads.hpp"

#include <algorithm>
#include <future>

namespace exports {
namespace {

// Lead slices read at once; with the charge read they leave one of the pool's five
// connections to the rest of the program.
constexpr std::size_t kLeadSlices = 3;
// Below this many ids a second connection costs more than it saves.
constexpr std::size_t kMinSlice = 2000;

using LeadRead = std::expected<std::vector<models::Lead>, leads::LeadsError>;

std::vector<std::future<LeadRead>> start_lead_reads(const leads::LeadsDatabase& db,
                                                    const std::vector<std::int64_t>& ids) {
  const std::size_t slices = std::clamp<std::size_t>(ids.size() / kMinSlice, 1, kLeadSlices);
  const std::size_t size = (ids.size() + slices - 1) / slices;
  std::vector<std::future<LeadRead>> reads;
  for (std::size_t from = 0; from < ids.size(); from += size) {
    std::vector<std::int64_t> slice(ids.begin() + from, ids.begin() + std::min(ids.size(), from + size));
    reads.push_back(std::async(std::launch::async,
                               [&db, slice = std::move(slice)] { return db.get_leads_by_ids(slice); }));
  }
  return reads;
}

}  // namespace

std::expected<CourtRecords, std::string> read_court_records(const leads::LeadsDatabase& db,
                                                            const std::vector<std::int64_t>& lead_ids,
                                                            const std::function<void(std::size_t)>& on_leads) {
  CourtRecords records;
  auto charges = std::async(std::launch::async, [&] { return db.get_charges_by_lead(lead_ids); });
  auto reads = start_lead_reads(db, lead_ids);
  std::optional<std::string> failure;
  for (auto& read : reads) {
    auto part = read.get();
    if (!part) {
      if (!failure) failure = part.error().text();
      continue;
    }
    if (records.leads.empty()) {
      records.leads = std::move(*part);
      records.leads.reserve(lead_ids.size());
    } else {
      std::ranges::move(*part, std::back_inserter(records.leads));
    }
  }
  if (failure) return std::unexpected(*failure);
  on_leads(records.leads.size());

  std::vector<std::int64_t> judge_ids;
  for (const auto& lead : records.leads)
    if (lead.judge_id) judge_ids.push_back(*lead.judge_id);
  if (auto judges = db.get_judge_names(judge_ids)) records.judge_names.insert(judges->begin(), judges->end());
  if (auto found = charges.get()) records.charges_by_lead = std::move(*found);
  return records;
}

}  // namespace exports
