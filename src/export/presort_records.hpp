// What the presorted exports answer: the counts, bundles and statistics of the run and the
// presort allowance left, after the file's path or the cloud object's path and link.
// Plain values; written to JSON only. Safe to share between threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "presort/types.hpp"

namespace exports {

struct PresortSummary {
  std::uint64_t total_leads = 0;      // leads read, one line each
  std::uint64_t presorted_count = 0;  // pieces in bundles
  std::uint64_t excluded_count = 0;
  std::vector<presort::PresortBundle> bundles;  // in mailing order
  presort::PresortStatistics statistics;
  std::int32_t quota_used = 0;  // the presort usage recorded: presorted_count
  std::optional<std::int32_t> quota_remaining_daily;    // empty: unlimited
  std::optional<std::int32_t> quota_remaining_monthly;  // empty: unlimited

  // The keys from "total_leads" on, appended to `json` in order.
  void append_json(core::Json& json) const;
};

struct PresortExportResult {
  std::string file_path;
  PresortSummary summary;

  core::Json to_json() const;
};

struct CloudPresortExportResult {
  std::string cloud_path;
  std::string download_url;
  PresortSummary summary;

  core::Json to_json() const;
};

}  // namespace exports
