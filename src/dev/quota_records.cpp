#include "dev/quota_records.hpp"

namespace dev {

namespace reader = core::reader;

core::Json DevQuotaInfo::to_json() const {
  core::Json j = core::Json::object();
  j["tenant_id"] = tenant_id;
  j["tenant_name"] = tenant_name;
  j["quota_type"] = quota_type;
  j["daily_usage"] = daily_usage;
  j["daily_limit"] = core::nullable(daily_limit);
  j["monthly_usage"] = monthly_usage;
  j["monthly_limit"] = core::nullable(monthly_limit);
  return j;
}

reader::Result<DevResetQuotaRequest> DevResetQuotaRequest::read(const core::Json& value) {
  DevResetQuotaRequest r;
  reader::RecordReader rr(value, "DevResetQuotaRequest", 4);
  rr.required("tenant_id", r.tenant_id, reader::text);
  rr.required("quota_type", r.quota_type, reader::text);
  rr.required("reset_daily", r.reset_daily, reader::boolean);
  rr.required("reset_monthly", r.reset_monthly, reader::boolean);
  if (auto done = rr.finish(); !done) return std::unexpected(done.error());
  return r;
}

}  // namespace dev
