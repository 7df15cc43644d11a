/*
 * Maps user records to and from JSON with field tables. DevUserInfo goes out through to_json, and
 * the create and update requests come in through read. Each tuple entry binds a JSON key to a
 * member, and json_fields handles its required and optional entries.
 */
#include "dev/user_records.hpp"

#include "core/json_fields.hpp"

namespace dev {

namespace reader = core::reader;
namespace json_fields = core::json_fields;

namespace {

// tenant_name is the only optional output. It is empty when the user's tenant id matches no
// tenant.
constexpr auto kUserFields = std::tuple{
    json_fields::required("id", &DevUserInfo::id),
    json_fields::required("email", &DevUserInfo::email),
    json_fields::required("first_name", &DevUserInfo::first_name),
    json_fields::required("last_name", &DevUserInfo::last_name),
    json_fields::required("role", &DevUserInfo::role),
    json_fields::required("tenant_id", &DevUserInfo::tenant_id),
    json_fields::optional("tenant_name", &DevUserInfo::tenant_name),
    json_fields::required("created_at", &DevUserInfo::created_at),
};

// All five entries are required, so a create request must name both a tenant and a role. Nothing
// here checks them beyond reading them as text.
constexpr auto kCreateFields = std::tuple{
    json_fields::required("email", &DevCreateUserRequest::email, reader::text),
    json_fields::required("first_name", &DevCreateUserRequest::first_name, reader::text),
    json_fields::required("last_name", &DevCreateUserRequest::last_name, reader::text),
    json_fields::required("role", &DevCreateUserRequest::role, reader::text),
    json_fields::required("tenant_id", &DevCreateUserRequest::tenant_id, reader::text),
};

// user_id is the only required key. Role and the two names are optional, and update_user skips any
// that is left out.
constexpr auto kUpdateFields = std::tuple{
    json_fields::required("user_id", &DevUpdateUserRequest::user_id, reader::text),
    json_fields::optional("role", &DevUpdateUserRequest::role, reader::text),
    json_fields::optional("first_name", &DevUpdateUserRequest::first_name, reader::text),
    json_fields::optional("last_name", &DevUpdateUserRequest::last_name, reader::text),
};

}  // namespace

core::Json DevUserInfo::to_json() const { return json_fields::write(*this, kUserFields); }

reader::Result<DevCreateUserRequest> DevCreateUserRequest::read(const core::Json& value) {
  return json_fields::read<DevCreateUserRequest>(value, "DevCreateUserRequest", kCreateFields);
}

reader::Result<DevUpdateUserRequest> DevUpdateUserRequest::read(const core::Json& value) {
  return json_fields::read<DevUpdateUserRequest>(value, "DevUpdateUserRequest", kUpdateFields);
}

}  // namespace dev
