#include "export/court_record_reads.hpp"

#include <algorithm>
#include <atomic>
#include <future>
#include <optional>

namespace exports {
namespace {

// Statements at once: one of the pool's five connections stays for the rest of the program
// (the judge-name read borrows it briefly).
constexpr std::size_t kReaders = 4;
// Ids per statement: small enough that the results in hand at once stay small, large
// enough that the statements' own cost does not show.
constexpr std::size_t kPieceIds = 10000;

using LeadPart = std::expected<std::vector<models::Lead>, leads::LeadsError>;
using ChargePart = std::expected<std::unordered_map<std::int64_t, std::vector<models::Charge>>, leads::LeadsError>;

// The lead pieces and then the charge pieces of `ids`, read by kReaders threads in that order.
class PieceReads {
 public:
  PieceReads(const leads::LeadsDatabase& db, const std::vector<std::int64_t>& ids) : db_(db) {
    for (std::size_t from = 0; from < ids.size(); from += kPieceIds)
      pieces_.emplace_back(ids.begin() + from, ids.begin() + std::min(ids.size(), from + kPieceIds));
    leads_.resize(pieces_.size());
    charges_.resize(pieces_.size());
    const std::size_t readers = std::min(kReaders, 2 * pieces_.size());
    for (std::size_t i = 0; i < readers; ++i) readers_.push_back(std::async(std::launch::async, [this] { run(); }));
  }
  PieceReads(const PieceReads&) = delete;
  PieceReads& operator=(const PieceReads&) = delete;
  ~PieceReads() {
    for (auto& reader : readers_) reader.wait();
  }

  std::size_t count() const { return pieces_.size(); }
  LeadPart leads(std::size_t piece) { return leads_[piece].get_future().get(); }
  ChargePart charges(std::size_t piece) { return charges_[piece].get_future().get(); }

 private:
  void run() {
    for (std::size_t next; (next = next_++) < 2 * pieces_.size();) {
      if (next < pieces_.size()) fulfil(leads_[next], [&] { return db_.get_leads_by_ids(pieces_[next]); });
      else fulfil(charges_[next - pieces_.size()], [&] { return db_.get_charges_by_lead(pieces_[next - pieces_.size()]); });
    }
  }

  // A read that throws hands its exception to the waiting caller.
  template <class Part, class Read>
  static void fulfil(std::promise<Part>& promise, Read read) {
    try {
      promise.set_value(read());
    } catch (...) {
      promise.set_exception(std::current_exception());
    }
  }

  const leads::LeadsDatabase& db_;
  std::vector<std::vector<std::int64_t>> pieces_;
  std::vector<std::promise<LeadPart>> leads_;
  std::vector<std::promise<ChargePart>> charges_;
  std::atomic<std::size_t> next_ = 0;
  std::vector<std::future<void>> readers_;
};

}  // namespace

std::expected<CourtRecords, std::string> read_court_records(const leads::LeadsDatabase& db,
                                                            const std::vector<std::int64_t>& lead_ids,
                                                            const std::function<void(std::size_t)>& on_leads) {
  CourtRecords records;
  PieceReads reads(db, lead_ids);
  std::optional<std::string> failure;
  records.leads.reserve(lead_ids.size());
  for (std::size_t i = 0; i < reads.count(); ++i) {
    auto part = reads.leads(i);
    if (!part) failure = failure.value_or(part.error().text());
    else std::ranges::move(*part, std::back_inserter(records.leads));
  }
  if (failure) return std::unexpected(*failure);
  on_leads(records.leads.size());

  std::vector<std::int64_t> judge_ids;
  for (const auto& lead : records.leads)
    if (lead.judge_id) judge_ids.push_back(*lead.judge_id);
  if (auto judges = db.get_judge_names(judge_ids)) records.judge_names.insert(judges->begin(), judges->end());
  // One failed piece leaves the whole map empty, as one failed read would.
  bool charges_failed = false;
  for (std::size_t i = 0; i < reads.count(); ++i) {
    auto part = reads.charges(i);
    if (!part) charges_failed = true;
    else if (!charges_failed) records.charges_by_lead.merge(*part);
  }
  if (charges_failed) records.charges_by_lead.clear();
  return records;
}

}  // namespace exports
