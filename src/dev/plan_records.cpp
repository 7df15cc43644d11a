/*
 * Converts plan records to JSON and reads the three developer requests, keying every limit through
 * kPlanLimits so the loops visit the eleven entries in the same order as the store's statements.
 */
#include "dev/plan_records.hpp"

namespace dev {

namespace reader = core::reader;

namespace {


// Null and a number both count as present: the outer value is always set.
reader::Result<std::optional<Limit>> present_limit(const core::Json& value) {
  // Null yields an empty limit; anything that is neither null nor an i32 gives the reader's error.
  auto limit = reader::optional(value, reader::i32);
  if (!limit) return std::unexpected(limit.error());
  return std::optional<Limit>(*limit);
}

}  // namespace

core::Json DevPlanInfo::to_json() const {
  core::Json j = core::Json::object();
  j["id"] = id;
  j["name"] = name;
  // Keys come from kPlanLimits, so the AI period column is shown as max_ai_generations_monthly; an
  // empty limit becomes null.
  for (std::size_t i = 0; i < kPlanLimitCount; ++i) j[std::string(kPlanLimits[i].key)] = core::nullable(limits[i]);
  j["storage_enabled"] = core::nullable(storage_enabled);
  j["max_storage_mb"] = core::nullable(max_storage_mb);
  j["tenant_count"] = tenant_count;
  return j;
}

reader::Result<DevCreatePlanRequest> DevCreatePlanRequest::read(const core::Json& value) {
  DevCreatePlanRequest r;
  // 14 is the field count for the array form: name, eleven limits, storage_enabled and
  // max_storage_mb.
  reader::RecordReader rr(value, "DevCreatePlanRequest", 14);
  rr.required("name", r.name, reader::text);
  for (std::size_t i = 0; i < kPlanLimitCount; ++i) rr.optional(kPlanLimits[i].key, r.limits[i], reader::i32);
  rr.optional("storage_enabled", r.storage_enabled, reader::boolean);
  rr.optional("max_storage_mb", r.max_storage_mb, reader::i32);
  // A failing finish returns its error text instead of the request.
  if (auto done = rr.finish(); !done) return std::unexpected(done.error());
  return r;
}

reader::Result<DevUpdatePlanRequest> DevUpdatePlanRequest::read(const core::Json& value) {
  DevUpdatePlanRequest r;
  reader::RecordReader rr(value, "DevUpdatePlanRequest", 15);
  rr.required("plan_id", r.plan_id, reader::text);
  rr.optional("name", r.name, reader::text);
  // present, unlike optional, keeps a sent null apart from an absent key, which gives the three
  // limit states.
  for (std::size_t i = 0; i < kPlanLimitCount; ++i) rr.present(kPlanLimits[i].key, r.limits[i], present_limit);
  rr.optional("storage_enabled", r.storage_enabled, reader::boolean);
  rr.present("max_storage_mb", r.max_storage_mb, present_limit);
  if (auto done = rr.finish(); !done) return std::unexpected(done.error());
  return r;
}

reader::Result<DevAssignPlanRequest> DevAssignPlanRequest::read(const core::Json& value) {
  DevAssignPlanRequest r;
  // Both ids are required; the array form has two fields.
  reader::RecordReader rr(value, "DevAssignPlanRequest", 2);
  rr.required("tenant_id", r.tenant_id, reader::text);
  rr.required("plan_id", r.plan_id, reader::text);
  if (auto done = rr.finish(); !done) return std::unexpected(done.error());
  return r;
}

}  // namespace dev
