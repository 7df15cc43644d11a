#include "export/court_record_reads.hpp"

#include <algorithm>
#include <optional>

namespace exports {
namespace {

// Statements at once: one of the pool's five connections stays for the rest of the program
// (the judge-name read borrows it briefly).
constexpr std::size_t kReaders = 4;
// Slices read ahead of the one being written: with the readers' own, the records of at most
// kReaders + kAhead slices are in hand at once.
constexpr std::size_t kAhead = 2;

CourtRecords read_slice(const leads::LeadsDatabase& db, const std::vector<std::int64_t>& ids,
                        std::optional<std::string>& failure) {
  CourtRecords records;
  auto leads = db.get_leads_in_order(ids);
  if (!leads) {
    failure = leads.error().text();
    return records;
  }
  records.leads = std::move(*leads);
  if (auto charges = db.get_charges_by_lead(ids)) records.charges_by_lead = std::move(*charges);
  std::vector<std::int64_t> judge_ids;
  for (const auto& lead : records.leads)
    if (lead.judge_id) judge_ids.push_back(*lead.judge_id);
  if (auto judges = db.get_judge_names(judge_ids)) records.judge_names.insert(judges->begin(), judges->end());
  return records;
}

}  // namespace

SliceReads::SliceReads(const leads::LeadsDatabase& db, std::vector<std::vector<std::int64_t>> slices)
    : db_(db), slices_(std::move(slices)), done_(slices_.size()) {
  const std::size_t readers = std::min(kReaders, slices_.size());
  for (std::size_t i = 0; i < readers; ++i) readers_.emplace_back([this] { run(); });
}

SliceReads::~SliceReads() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  for (auto& reader : readers_) reader.join();
}

void SliceReads::run() {
  for (;;) {
    std::size_t slice = 0;
    {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [&] { return stopping_ || next_ >= slices_.size() || next_ < taken_ + kAhead + kReaders; });
      if (stopping_ || next_ >= slices_.size()) return;
      slice = next_++;
    }
    std::expected<CourtRecords, std::string> result;
    try {
      std::optional<std::string> failure;
      result = read_slice(db_, slices_[slice], failure);
      if (failure) result = std::unexpected(*failure);
    } catch (const std::exception& e) {
      result = std::unexpected(std::string(e.what()));
    }
    {
      std::lock_guard lock(mutex_);
      done_[slice] = std::move(result);
    }
    changed_.notify_all();
  }
}

std::expected<CourtRecords, std::string> SliceReads::take(std::size_t slice) {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [&] { return done_[slice].has_value(); });
  auto result = std::move(*done_[slice]);
  done_[slice].reset();
  taken_ = slice + 1;
  lock.unlock();
  changed_.notify_all();
  return result;
}

}  // namespace exports
