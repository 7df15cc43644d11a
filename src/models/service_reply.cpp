/*
 * Reads the replies of the validation and enrichment service strictly. core::parse_strict_text
 * parses the reply text and is told which member names may not repeat. The same member reader then
 * runs twice on the parsed object. The first pass reads the top level as the flat result with
 * status optional. The second reads "body" as the nested result with status required. The API
 * records keep both results, and the into_ converters later choose between them.
 */
#include "models/service_reply.hpp"

#include <set>

#include "core/json_reader.hpp"
#include "core/json_strict.hpp"

namespace models {
namespace {

namespace reader = core::reader;

// A reply's texts are bounded and free of NUL as the interface's texts are.
constexpr auto text = reader::text;

// Lists such as dpv_footnotes are read element by element with the same bounded text reader.
reader::Result<std::vector<std::string>> text_list(const core::Json& value) { return reader::list(value, text); }

// Records of a reply are JSON objects only, never the array form.
reader::Result<void> object(const core::Json& value) {
  // Anything that is not an object, null included, fails here with the reader's type error naming
  // "a map", before any member is read.
  if (!value.is_object()) return std::unexpected(reader::invalid_type(value, "a map"));
  return {};
}

// "status" as an inner record requires it, or as the flat form reads it ("error" when absent).
template <class Record>
void read_status(reader::RecordReader& in, Record& record, bool required) {
  // For the body, a missing status is a reader error. For the flat members it becomes "error", so
  // a reply with neither a body nor a top-level status reads as an error result.
  if (required) return in.required("status", record.status, text);
  std::optional<std::string> status;
  in.optional("status", status, text);
  record.status = status.value_or("error");
}

reader::Result<EnrichmentResponse> read_enrichment_members(const core::Json& value, bool status_required) {
  if (auto shape = object(value); !shape) return std::unexpected(shape.error());
  EnrichmentResponse r;
  // 8 is the number of members read below: status and seven texts. The validation reader uses 11
  // and the wrapper uses 2 the same way.
  reader::RecordReader in(value, "EnrichmentResponse", 8);
  read_status(in, r, status_required);
  in.optional("street", r.street, text);
  in.optional("city", r.city, text);
  in.optional("state", r.state, text);
  in.optional("zip", r.zip, text);
  in.optional("phone", r.phone, text);
  in.optional("email", r.email, text);
  in.optional("message", r.message, text);
  // The member reads above return nothing to check; finish is where a wrong type or a missing
  // required status comes out.
  if (auto done = in.finish(); !done) return std::unexpected(done.error());
  return r;
}

reader::Result<ValidationResponse> read_validation_members(const core::Json& value, bool status_required) {
  if (auto shape = object(value); !shape) return std::unexpected(shape.error());
  ValidationResponse r;
  reader::RecordReader in(value, "ValidationResponse", 11);
  read_status(in, r, status_required);
  in.optional("message", r.message, text);
  in.optional("validated_street", r.validated_street, text);
  in.optional("validated_city", r.validated_city, text);
  in.optional("validated_state", r.validated_state, text);
  in.optional("validated_zip", r.validated_zip, text);
  in.optional("validated_zip4", r.validated_zip4, text);
  in.optional("delivery_point", r.delivery_point, text);
  in.optional("dpv_match", r.dpv_match, text);
  in.optional("dpv_footnotes", r.dpv_footnotes, text_list);
  in.optional("cached", r.cached, reader::boolean);
  if (auto done = in.finish(); !done) return std::unexpected(done.error());
  return r;
}

// The whole reply: one object in which no listed name occurs twice (at any level), its
// "statusCode" and "body" (read by `members` with "status" required) and its flat members.
template <class Whole, class Members>
reader::Result<Whole> read_whole(std::string_view reply, const std::set<std::string_view>& names, Members members) {
  // The callback decides which keys may not repeat anywhere in the text. A parse failure is
  // returned as its error text.
  auto parsed = core::parse_strict_text(reply, [&](std::string_view key) { return names.contains(key); });
  if (!parsed) return std::unexpected(parsed.error().text());
  Whole whole;
  // The flat pass comes first and runs over the whole top-level object, so "statusCode" and "body"
  // sit beside the flat members and are skipped by it.
  auto flat = members(*parsed, false);
  if (!flat) return std::unexpected(flat.error());
  whole.flat = std::move(*flat);
  // A second reader over the same object picks up only the two wrapper members.
  reader::RecordReader top(*parsed, "ApiResponse", 2);
  top.optional("statusCode", whole.status_code, reader::i32);
  top.optional("body", whole.body, [&](const core::Json& v) { return members(v, true); });
  if (auto done = top.finish(); !done) return std::unexpected(done.error());
  return whole;
}

}  // namespace

bool is_deliverable_status(std::string_view status) {
  // Exact, case-sensitive comparison: "Deliverable", a padded word or any other status,
  // kValidationError included, gives false.
  return status == "deliverable" || status == "deliverable_needs_unit";
}

EnrichmentResponse EnrichmentApiResponse::into_enrichment_response() && {
  // With a body, the flat members are dropped, their defaulted "error" status among them. The
  // converter is rvalue-qualified, so the caller gives up the record and the strings are moved out
  // rather than copied.
  return body ? std::move(*body) : std::move(flat);
}

ValidationResponse ValidationApiResponse::into_validation_response() && {
  return body ? std::move(*body) : std::move(flat);
}

std::expected<EnrichmentApiResponse, std::string> read_enrichment_reply(std::string_view reply) {
  // The keys whose repeats the parse refuses: the two wrapper keys plus every member the
  // enrichment reader reads. The set is static, so it is built once.
  static const std::set<std::string_view> kNames = {"statusCode", "body", "status", "message", "street",
                                                    "city",       "state", "zip",   "phone",   "email"};
  return read_whole<EnrichmentApiResponse>(reply, kNames, read_enrichment_members);
}

std::expected<ValidationApiResponse, std::string> read_validation_reply(std::string_view reply) {
  static const std::set<std::string_view> kNames = {
      "statusCode",      "body",          "status",         "message",        "validated_street", "validated_city",
      "validated_state", "validated_zip", "validated_zip4", "delivery_point", "dpv_match",        "dpv_footnotes",
      "cached"};
  return read_whole<ValidationApiResponse>(reply, kNames, read_validation_members);
}

}  // namespace models
