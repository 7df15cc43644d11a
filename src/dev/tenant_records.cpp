#include "dev/tenant_records.hpp"

namespace dev {

namespace reader = core::reader;

core::Json DevTenantInfo::to_json() const {
  core::Json j = core::Json::object();
  j["id"] = id;
  j["name"] = name;
  j["plan_id"] = core::nullable(plan_id);
  j["plan_name"] = core::nullable(plan_name);
  j["created_at"] = created_at;
  j["user_count"] = user_count;
  j["claimed_leads_count"] = claimed_leads_count;
  return j;
}

reader::Result<DevCreateTenantRequest> DevCreateTenantRequest::read(const core::Json& value) {
  DevCreateTenantRequest r;
  reader::RecordReader rr(value, "DevCreateTenantRequest", 2);
  rr.required("name", r.name, reader::text);
  rr.optional("plan_id", r.plan_id, reader::text);
  if (auto done = rr.finish(); !done) return std::unexpected(done.error());
  return r;
}

reader::Result<DevUpdateTenantRequest> DevUpdateTenantRequest::read(const core::Json& value) {
  DevUpdateTenantRequest r;
  reader::RecordReader rr(value, "DevUpdateTenantRequest", 3);
  rr.required("tenant_id", r.tenant_id, reader::text);
  rr.optional("name", r.name, reader::text);
  rr.optional("plan_id", r.plan_id, reader::text);
  if (auto done = rr.finish(); !done) return std::unexpected(done.error());
  return r;
}

}  // namespace dev
