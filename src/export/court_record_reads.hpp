// The court-record side of a claimed-lead export: the leads of the ids, their charges and
// their judges' names. One statement for 100,000 leads keeps one server process and one
// parse busy for seconds and holds its whole result at once, so they are read in slices over
// several pooled connections at once, and written out slice by slice. Safe from any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "leads/leads_database.hpp"
#include "models/lead.hpp"
#include "models/lead_details.hpp"

namespace exports {

struct CourtRecords {
  std::vector<models::Lead> leads;  // each found lead once
  std::unordered_map<std::int64_t, std::vector<models::Charge>> charges_by_lead;
  std::unordered_map<std::int64_t, std::string> judge_names;
};

// The court records of consecutive slices of lead ids, each slice's leads in the order of
// its ids with their charges and judge names. A few threads read ahead, but never more than
// a few slices beyond the one taken last, so that the records in hand stay few whatever the
// number of slices. Slices are taken in order, each once. A failed lead read is the slice's
// error (the database's text); failed charge or judge reads leave that slice's maps empty.
class SliceReads {
 public:
  SliceReads(const leads::LeadsDatabase& db, std::vector<std::vector<std::int64_t>> slices);
  SliceReads(const SliceReads&) = delete;
  SliceReads& operator=(const SliceReads&) = delete;
  ~SliceReads();  // stops reading ahead and waits for the reads in progress

  std::size_t count() const { return slices_.size(); }
  std::expected<CourtRecords, std::string> take(std::size_t slice);

 private:
  void run();

  const leads::LeadsDatabase& db_;
  std::vector<std::vector<std::int64_t>> slices_;
  std::vector<std::optional<std::expected<CourtRecords, std::string>>> done_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::size_t next_ = 0;   // the next slice to read
  std::size_t taken_ = 0;  // slices taken so far
  bool stopping_ = false;
  std::vector<std::thread> readers_;
};

}  // namespace exports
