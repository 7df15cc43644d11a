/*
 * Writes the presort export results to JSON: each result starts the object with its own path keys
 * and then appends the shared summary keys in a fixed order.
 */
#include "export/presort_records.hpp"

namespace exports {

void PresortSummary::append_json(core::Json& json) const {
  json["total_leads"] = total_leads;
  json["presorted_count"] = presorted_count;
  json["excluded_count"] = excluded_count;
  // The count is taken from the bundles vector, so it always matches the "bundles" array.
  json["bundle_count"] = bundles.size();
  json["bundles"] = core::json_array(bundles);
  json["statistics"] = statistics.to_json();
  json["quota_used"] = quota_used;
  json["quota_remaining_daily"] = core::nullable(quota_remaining_daily);
  json["quota_remaining_monthly"] = core::nullable(quota_remaining_monthly);
}

core::Json PresortExportResult::to_json() const {
  core::Json json{{"file_path", file_path}};
  summary.append_json(json);
  return json;
}

core::Json CloudPresortExportResult::to_json() const {
  core::Json json{{"cloud_path", cloud_path}, {"download_url", download_url}};
  summary.append_json(json);
  return json;
}

}  // namespace exports
