/*
 * Maps tenant records to and from JSON through field tables. DevTenantInfo is written by to_json,
 * and the two requests are read by their read functions. Each tuple entry binds a JSON key to a
 * member, with optional entries used for members held in std::optional.
 */
#include "dev/tenant_records.hpp"

#include "core/json_fields.hpp"

namespace dev {

namespace reader = core::reader;
namespace json_fields = core::json_fields;

namespace {

// plan_id and plan_name are optional because a tenant may have no plan id, and the summary's left
// join gives no name for an unmatched one.
constexpr auto kTenantFields = std::tuple{
    json_fields::required("id", &DevTenantInfo::id),
    json_fields::required("name", &DevTenantInfo::name),
    json_fields::optional("plan_id", &DevTenantInfo::plan_id),
    json_fields::optional("plan_name", &DevTenantInfo::plan_name),
    json_fields::required("created_at", &DevTenantInfo::created_at),
    json_fields::required("user_count", &DevTenantInfo::user_count),
    json_fields::required("claimed_leads_count", &DevTenantInfo::claimed_leads_count),
};

// Only name is required. An absent plan_id lets create_tenant fall back to kDefaultPlanId.
constexpr auto kCreateFields = std::tuple{
    json_fields::required("name", &DevCreateTenantRequest::name, reader::text),
    json_fields::optional("plan_id", &DevCreateTenantRequest::plan_id, reader::text),
};

// tenant_id picks the row. Each optional field left out makes update_tenant skip its statement, so
// a request with neither field changes nothing and still succeeds.
constexpr auto kUpdateFields = std::tuple{
    json_fields::required("tenant_id", &DevUpdateTenantRequest::tenant_id, reader::text),
    json_fields::optional("name", &DevUpdateTenantRequest::name, reader::text),
    json_fields::optional("plan_id", &DevUpdateTenantRequest::plan_id, reader::text),
};

}  // namespace

core::Json DevTenantInfo::to_json() const { return json_fields::write(*this, kTenantFields); }

reader::Result<DevCreateTenantRequest> DevCreateTenantRequest::read(const core::Json& value) {
  return json_fields::read<DevCreateTenantRequest>(value, "DevCreateTenantRequest", kCreateFields);
}

reader::Result<DevUpdateTenantRequest> DevUpdateTenantRequest::read(const core::Json& value) {
  return json_fields::read<DevUpdateTenantRequest>(value, "DevUpdateTenantRequest", kUpdateFields);
}

}  // namespace dev
