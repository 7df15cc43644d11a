/*
 * Builds the service's request bodies as core::Json objects written out by core::to_text, and
 * derives a lead's enrichment request from its name, defendant id and location fields.
 */
#include "enrichment/service_requests.hpp"

#include "core/json.hpp"
#include "core/utf8.hpp"

namespace enrichment {

std::string enrichment_request_body(std::string_view api_key, const EnrichmentRequest& request) {
  core::Json body = core::Json::object();
  body["api_key"] = api_key;
  body["defendant_id"] = request.defendant_id;
  body["name"] = request.name;
  body["provider"] = request.provider;
  body["state"] = request.state;
  body["zip"] = request.zip;
  return core::to_text(body);
}

std::string validation_request_body(std::string_view api_key, const ValidationRequest& request) {
  core::Json body = core::Json::object();
  body["api_key"] = api_key;
  body["city"] = request.city;
  body["person_id"] = core::nullable(request.person_id);
  // An absent person id is written as JSON null rather than left out.
  body["state"] = request.state;
  body["street"] = request.street;
  body["zip"] = request.zip;
  return core::to_text(body);
}

std::string defendant_name(const models::Lead& lead) {
  // Example: first name "Ann" with no last name gives "Ann " trimmed to "Ann"; with both missing,
  // " " trims to empty and the lead is refused as NoName.
  const std::string joined = lead.defendant_first_name.value_or("") + " " + lead.defendant_last_name.value_or("");
  return std::string(core::trim_white_space(joined));
}

std::expected<EnrichmentRequest, EnrichmentRefusal> enrichment_request_for(const models::Lead& lead,
                                                                           std::string provider) {
  std::string name = defendant_name(lead);
  // The name is checked first, so a lead lacking both gets NoName.
  if (name.empty()) return std::unexpected(EnrichmentRefusal::NoName);
  if (!lead.defendant_id) return std::unexpected(EnrichmentRefusal::NoDefendantId);
  return EnrichmentRequest{*lead.defendant_id, std::move(name), std::move(provider),
                           lead.defendant_docket_state.or_else([&] { return lead.defendant_state; }).value_or(""),
                           lead.defendant_docket_zip.or_else([&] { return lead.defendant_zip; }).value_or("")};
}

}  // namespace enrichment
