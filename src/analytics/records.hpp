// The results of the analytics: chart points, time series points, the summary numbers and
// the dashboard bundle, with the JSON forms the interface reads and the cache keeps.
// Plain values; safe to share between threads.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/json.hpp"

namespace analytics {

// Every record writes its fields in order; from_json (the cached form) needs every field
// but the optional case type, ignores other keys and gives nullopt for anything else.

struct ChartDataPoint {
  std::string label;
  std::int64_t value = 0;

  core::Json to_json() const;
  static std::optional<ChartDataPoint> from_json(const core::Json& value);
  bool operator==(const ChartDataPoint&) const = default;
};

struct TimeSeriesPoint {
  std::string date;  // "YYYY-MM"
  std::int64_t value = 0;

  core::Json to_json() const;
  static std::optional<TimeSeriesPoint> from_json(const core::Json& value);
  bool operator==(const TimeSeriesPoint&) const = default;
};

struct TimeSeriesPointV2 {
  std::string date;  // the bucket label
  std::int64_t value = 0;
  std::optional<std::string> case_type;  // written as null when absent

  core::Json to_json() const;
  static std::optional<TimeSeriesPointV2> from_json(const core::Json& value);
  bool operator==(const TimeSeriesPointV2&) const = default;
};

struct SummaryStats {
  std::int64_t cases_filed_this_week = 0;
  std::int64_t cases_filed_this_month = 0;
  std::int64_t cases_filed_this_year = 0;
  double avg_daily_criminal = 0;
  double avg_daily_traffic = 0;
  double avg_daily_civil = 0;

  core::Json to_json() const;
  static std::optional<SummaryStats> from_json(const core::Json& value);
  bool operator==(const SummaryStats&) const = default;
};

struct AnalyticsBundle {
  SummaryStats summary;
  std::vector<ChartDataPoint> by_type;
  std::vector<ChartDataPoint> by_county;
  std::vector<ChartDataPoint> by_court;
  std::vector<TimeSeriesPointV2> over_time;
  std::vector<ChartDataPoint> top_charges;
  std::vector<ChartDataPoint> top_plaintiffs;
  std::vector<ChartDataPoint> case_status;
  std::string generated_at;  // RFC 3339, UTC

  core::Json to_json() const;
  static std::optional<AnalyticsBundle> from_json(const core::Json& value);
};

// How a result is written to and read back from its cached text: the records above, lists
// of them and lists of texts.
template <class T>
struct JsonForm {
  static core::Json write(const T& value) { return value.to_json(); }
  static std::optional<T> read(const core::Json& json) { return T::from_json(json); }
};

template <class T>
struct JsonForm<std::vector<T>> {
  static core::Json write(const std::vector<T>& values) {
    core::Json out = core::Json::array();
    out.get_ref<core::Json::array_t&>().reserve(values.size());
    for (const auto& value : values) out.push_back(JsonForm<T>::write(value));
    return out;
  }
  static std::optional<std::vector<T>> read(const core::Json& json) {
    if (!json.is_array()) return std::nullopt;
    std::vector<T> out;
    out.reserve(json.size());
    for (const auto& element : json) {
      auto value = JsonForm<T>::read(element);
      if (!value) return std::nullopt;
      out.push_back(std::move(*value));
    }
    return out;
  }
};

template <>
struct JsonForm<std::string> {
  static core::Json write(const std::string& value) { return value; }
  static std::optional<std::string> read(const core::Json& json) {
    if (!json.is_string()) return std::nullopt;
    return json.get<std::string>();
  }
};

}  // namespace analytics
