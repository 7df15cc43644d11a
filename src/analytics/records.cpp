#include "analytics/records.hpp"

#include "core/json_reader.hpp"

namespace analytics {

namespace reader = core::reader;

namespace {

// Reads a record whose fields `read_fields(RecordReader&, T&)` names, or nullopt.
template <class T, class Fields>
std::optional<T> read_record(const core::Json& value, const char* name, std::size_t count, Fields read_fields) {
  if (!value.is_object()) return std::nullopt;
  T out;
  reader::RecordReader r(value, name, count);
  read_fields(r, out);
  if (!r.finish()) return std::nullopt;
  return out;
}

template <class T>
reader::Result<T> nested(const core::Json& value) {
  auto read = JsonForm<T>::read(value);
  if (!read) return std::unexpected(std::string("unreadable"));
  return std::move(*read);
}

}  // namespace

// Records are built member by member into an object of their size: the brace form and a
// growing object copy every member again, which shows on the thousand points of a bundle
// read from the cache.
namespace {
core::Json object_of_size(std::size_t members) {
  core::Json j(core::Json::value_t::object);
  j.get_ref<core::Json::object_t&>().reserve(members);
  return j;
}
}  // namespace

core::Json ChartDataPoint::to_json() const {
  core::Json j = object_of_size(2);
  j.emplace("label", label);
  j.emplace("value", value);
  return j;
}

std::optional<ChartDataPoint> ChartDataPoint::from_json(const core::Json& value) {
  return read_record<ChartDataPoint>(value, "ChartDataPoint", 2, [](auto& r, ChartDataPoint& p) {
    r.required("label", p.label, reader::long_text);
    r.required("value", p.value, reader::i64);
  });
}

core::Json TimeSeriesPoint::to_json() const {
  core::Json j = object_of_size(2);
  j.emplace("date", date);
  j.emplace("value", value);
  return j;
}

std::optional<TimeSeriesPoint> TimeSeriesPoint::from_json(const core::Json& value) {
  return read_record<TimeSeriesPoint>(value, "TimeSeriesPoint", 2, [](auto& r, TimeSeriesPoint& p) {
    r.required("date", p.date, reader::long_text);
    r.required("value", p.value, reader::i64);
  });
}

core::Json TimeSeriesPointV2::to_json() const {
  core::Json j = object_of_size(3);
  j.emplace("date", date);
  j.emplace("value", value);
  j.emplace("case_type", core::nullable(case_type));
  return j;
}

std::optional<TimeSeriesPointV2> TimeSeriesPointV2::from_json(const core::Json& value) {
  return read_record<TimeSeriesPointV2>(value, "TimeSeriesPointV2", 3, [](auto& r, TimeSeriesPointV2& p) {
    r.required("date", p.date, reader::long_text);
    r.required("value", p.value, reader::i64);
    r.optional("case_type", p.case_type, reader::long_text);
  });
}

core::Json SummaryStats::to_json() const {
  return {{"cases_filed_this_week", cases_filed_this_week},   {"cases_filed_this_month", cases_filed_this_month},
          {"cases_filed_this_year", cases_filed_this_year},   {"avg_daily_criminal", core::number_or_null(avg_daily_criminal)},
          {"avg_daily_traffic", core::number_or_null(avg_daily_traffic)},
          {"avg_daily_civil", core::number_or_null(avg_daily_civil)}};
}

std::optional<SummaryStats> SummaryStats::from_json(const core::Json& value) {
  return read_record<SummaryStats>(value, "SummaryStats", 6, [](auto& r, SummaryStats& s) {
    r.required("cases_filed_this_week", s.cases_filed_this_week, reader::i64);
    r.required("cases_filed_this_month", s.cases_filed_this_month, reader::i64);
    r.required("cases_filed_this_year", s.cases_filed_this_year, reader::i64);
    r.required("avg_daily_criminal", s.avg_daily_criminal, reader::f64);
    r.required("avg_daily_traffic", s.avg_daily_traffic, reader::f64);
    r.required("avg_daily_civil", s.avg_daily_civil, reader::f64);
  });
}

core::Json AnalyticsBundle::to_json() const {
  // Member by member: the brace form would copy every list once more.
  using Points = JsonForm<std::vector<ChartDataPoint>>;
  core::Json j = object_of_size(9);
  j.emplace("summary", summary.to_json());
  j.emplace("by_type", Points::write(by_type));
  j.emplace("by_county", Points::write(by_county));
  j.emplace("by_court", Points::write(by_court));
  j.emplace("over_time", JsonForm<std::vector<TimeSeriesPointV2>>::write(over_time));
  j.emplace("top_charges", Points::write(top_charges));
  j.emplace("top_plaintiffs", Points::write(top_plaintiffs));
  j.emplace("case_status", Points::write(case_status));
  j.emplace("generated_at", generated_at);
  return j;
}

std::optional<AnalyticsBundle> AnalyticsBundle::from_json(const core::Json& value) {
  using Points = std::vector<ChartDataPoint>;
  return read_record<AnalyticsBundle>(value, "AnalyticsBundle", 9, [](auto& r, AnalyticsBundle& b) {
    r.required("summary", b.summary, nested<SummaryStats>);
    r.required("by_type", b.by_type, nested<Points>);
    r.required("by_county", b.by_county, nested<Points>);
    r.required("by_court", b.by_court, nested<Points>);
    r.required("over_time", b.over_time, nested<std::vector<TimeSeriesPointV2>>);
    r.required("top_charges", b.top_charges, nested<Points>);
    r.required("top_plaintiffs", b.top_plaintiffs, nested<Points>);
    r.required("case_status", b.case_status, nested<Points>);
    r.required("generated_at", b.generated_at, reader::long_text);
  });
}

}  // namespace analytics
