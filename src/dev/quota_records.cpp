/*
 * Maps the quota records to and from JSON through field tables. DevQuotaInfo is only written, by
 * to_json, and DevResetQuotaRequest is only read. Each tuple entry binds a JSON key to a member,
 * and json_fields walks the tuple.
 */
#include "dev/quota_records.hpp"

#include "core/json_fields.hpp"

namespace dev {

namespace reader = core::reader;
namespace json_fields = core::json_fields;

namespace {

// The two limits are the only optional entries, because an empty limit stands for unlimited.
constexpr auto kQuotaFields = std::tuple{
    json_fields::required("tenant_id", &DevQuotaInfo::tenant_id),
    json_fields::required("tenant_name", &DevQuotaInfo::tenant_name),
    json_fields::required("quota_type", &DevQuotaInfo::quota_type),
    json_fields::required("daily_usage", &DevQuotaInfo::daily_usage),
    json_fields::optional("daily_limit", &DevQuotaInfo::daily_limit),
    json_fields::required("monthly_usage", &DevQuotaInfo::monthly_usage),
    json_fields::optional("monthly_limit", &DevQuotaInfo::monthly_limit),
};

// All four entries are marked required, both reset flags included. The name passed to read labels
// this record in its errors.
constexpr auto kResetFields = std::tuple{
    json_fields::required("tenant_id", &DevResetQuotaRequest::tenant_id, reader::text),
    json_fields::required("quota_type", &DevResetQuotaRequest::quota_type, reader::text),
    json_fields::required("reset_daily", &DevResetQuotaRequest::reset_daily, reader::boolean),
    json_fields::required("reset_monthly", &DevResetQuotaRequest::reset_monthly, reader::boolean),
};

}  // namespace

core::Json DevQuotaInfo::to_json() const { return json_fields::write(*this, kQuotaFields); }

reader::Result<DevResetQuotaRequest> DevResetQuotaRequest::read(const core::Json& value) {
  return json_fields::read<DevResetQuotaRequest>(value, "DevResetQuotaRequest", kResetFields);
}

}  // namespace dev
