#include "dev/user_records.hpp"

namespace dev {

namespace reader = core::reader;

core::Json DevUserInfo::to_json() const {
  core::Json j = core::Json::object();
  j["id"] = id;
  j["email"] = email;
  j["first_name"] = first_name;
  j["last_name"] = last_name;
  j["role"] = role;
  j["tenant_id"] = tenant_id;
  j["tenant_name"] = core::nullable(tenant_name);
  j["created_at"] = created_at;
  return j;
}

reader::Result<DevCreateUserRequest> DevCreateUserRequest::read(const core::Json& value) {
  DevCreateUserRequest r;
  reader::RecordReader rr(value, "DevCreateUserRequest", 5);
  rr.required("email", r.email, reader::text);
  rr.required("first_name", r.first_name, reader::text);
  rr.required("last_name", r.last_name, reader::text);
  rr.required("role", r.role, reader::text);
  rr.required("tenant_id", r.tenant_id, reader::text);
  if (auto done = rr.finish(); !done) return std::unexpected(done.error());
  return r;
}

reader::Result<DevUpdateUserRequest> DevUpdateUserRequest::read(const core::Json& value) {
  DevUpdateUserRequest r;
  reader::RecordReader rr(value, "DevUpdateUserRequest", 4);
  rr.required("user_id", r.user_id, reader::text);
  rr.optional("role", r.role, reader::text);
  rr.optional("first_name", r.first_name, reader::text);
  rr.optional("last_name", r.last_name, reader::text);
  if (auto done = rr.finish(); !done) return std::unexpected(done.error());
  return r;
}

}  // namespace dev
