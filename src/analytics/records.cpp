/*
 * Gives each analytics record its JSON form through one field table per record, so that to_json
 * and from_json share keys and order. read_record accepts only objects and turns any reader error
 * into nullopt. The bundle's summary and list fields are read through nested, which goes through
 * JsonForm, so each element is read by its own from_json. A single bad element therefore rejects
 * the whole cached bundle.
 */
#include "analytics/records.hpp"

#include "core/json_fields.hpp"

namespace analytics {

namespace reader = core::reader;
namespace json_fields = core::json_fields;

namespace {

// The cached form is an object; anything unreadable is nullopt.
template <class T, class Table>
std::optional<T> read_record(const core::Json& value, const char* name, const Table& fields) {
  // Any non-object JSON value is refused before the field table is consulted.
  if (!value.is_object()) return std::nullopt;
  auto read = json_fields::read<T>(value, name, fields);
  // The reader's error text is dropped; callers only learn that the cached form is unusable.
  if (!read) return std::nullopt;
  return std::move(*read);
}

// Adapts JsonForm's optional result to the reader's Result with a fixed error text, since
// read_record discards the text anyway.
template <class T>
reader::Result<T> nested(const core::Json& value) {
  auto read = JsonForm<T>::read(value);
  // Example: a by_type list whose second point lacks "value" reads as nullopt here, so the field
  // fails and AnalyticsBundle::from_json gives nullopt.
  if (!read) return std::unexpected(std::string("unreadable"));
  return std::move(*read);
}

// Both fields are required; a point missing either is rejected.
constexpr auto kChartPointFields = std::tuple{
    json_fields::required("label", &ChartDataPoint::label, reader::long_text),
    json_fields::required("value", &ChartDataPoint::value, reader::i64),
};

constexpr auto kTimePointFields = std::tuple{
    json_fields::required("date", &TimeSeriesPoint::date, reader::long_text),
    json_fields::required("value", &TimeSeriesPoint::value, reader::i64),
};

constexpr auto kTimePointV2Fields = std::tuple{
    json_fields::required("date", &TimeSeriesPointV2::date, reader::long_text),
    json_fields::required("value", &TimeSeriesPointV2::value, reader::i64),
    json_fields::optional("case_type", &TimeSeriesPointV2::case_type, reader::long_text),
};

constexpr auto kSummaryFields = std::tuple{
    json_fields::required("cases_filed_this_week", &SummaryStats::cases_filed_this_week, reader::i64),
    json_fields::required("cases_filed_this_month", &SummaryStats::cases_filed_this_month, reader::i64),
    json_fields::required("cases_filed_this_year", &SummaryStats::cases_filed_this_year, reader::i64),
    json_fields::required("avg_daily_criminal", &SummaryStats::avg_daily_criminal, reader::f64),
    json_fields::required("avg_daily_traffic", &SummaryStats::avg_daily_traffic, reader::f64),
    json_fields::required("avg_daily_civil", &SummaryStats::avg_daily_civil, reader::f64),
};

using Points = std::vector<ChartDataPoint>;
// Every bundle field is required, so a cached bundle lacking any one list, or generated_at, is
// rejected as a whole.
constexpr auto kBundleFields = std::tuple{
    json_fields::required("summary", &AnalyticsBundle::summary, nested<SummaryStats>),
    json_fields::required("by_type", &AnalyticsBundle::by_type, nested<Points>),
    json_fields::required("by_county", &AnalyticsBundle::by_county, nested<Points>),
    json_fields::required("by_court", &AnalyticsBundle::by_court, nested<Points>),
    json_fields::required("over_time", &AnalyticsBundle::over_time, nested<std::vector<TimeSeriesPointV2>>),
    json_fields::required("top_charges", &AnalyticsBundle::top_charges, nested<Points>),
    json_fields::required("top_plaintiffs", &AnalyticsBundle::top_plaintiffs, nested<Points>),
    json_fields::required("case_status", &AnalyticsBundle::case_status, nested<Points>),
    json_fields::required("generated_at", &AnalyticsBundle::generated_at, reader::long_text),
};

}  // namespace

core::Json ChartDataPoint::to_json() const { return json_fields::write(*this, kChartPointFields); }

std::optional<ChartDataPoint> ChartDataPoint::from_json(const core::Json& value) {
  return read_record<ChartDataPoint>(value, "ChartDataPoint", kChartPointFields);
}

core::Json TimeSeriesPoint::to_json() const { return json_fields::write(*this, kTimePointFields); }

std::optional<TimeSeriesPoint> TimeSeriesPoint::from_json(const core::Json& value) {
  return read_record<TimeSeriesPoint>(value, "TimeSeriesPoint", kTimePointFields);
}

core::Json TimeSeriesPointV2::to_json() const { return json_fields::write(*this, kTimePointV2Fields); }

std::optional<TimeSeriesPointV2> TimeSeriesPointV2::from_json(const core::Json& value) {
  return read_record<TimeSeriesPointV2>(value, "TimeSeriesPointV2", kTimePointV2Fields);
}

core::Json SummaryStats::to_json() const { return json_fields::write(*this, kSummaryFields); }

std::optional<SummaryStats> SummaryStats::from_json(const core::Json& value) {
  return read_record<SummaryStats>(value, "SummaryStats", kSummaryFields);
}

core::Json AnalyticsBundle::to_json() const { return json_fields::write(*this, kBundleFields); }

std::optional<AnalyticsBundle> AnalyticsBundle::from_json(const core::Json& value) {
  return read_record<AnalyticsBundle>(value, "AnalyticsBundle", kBundleFields);
}

}  // namespace analytics
