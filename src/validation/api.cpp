/*
 * Wraps the shared service client for single-address validation. create reads the settings once,
 * and validate sends one request. A successful answer passes through unchanged, and each failed
 * stage of the exchange becomes its own message text.
 */
#include "validation/api.hpp"

#include "core/text_excerpt.hpp"

namespace validation {

using enrichment::ExchangeStage;

std::expected<ValidationApi, std::string> ValidationApi::create() {
  auto settings = enrichment::validation_settings();
  if (!settings) return std::unexpected(settings.error());
  return ValidationApi(std::move(*settings));
}

std::expected<models::ValidationResponse, std::string> ValidationApi::validate(std::optional<std::int64_t> person_id,
                                                                               std::string street, std::string city,
                                                                               std::string state,
                                                                               std::string zip) const {
  auto answer = client_.validate(settings_, {person_id, std::move(street), std::move(city), std::move(state),
                                             std::move(zip)});
  if (answer) return std::move(*answer);
  const auto& failure = answer.error();
  switch (failure.stage) {
    case ExchangeStage::Send: return std::unexpected("Failed to call validation API: " + failure.text);
    case ExchangeStage::Read: return std::unexpected("Failed to read validation response: " + failure.text);
    case ExchangeStage::Status:
      // Replies and the reader's texts are shortened by core::excerpt before they go into the
      // message.
      return std::unexpected("Validation API error (" + enrichment::service_status_text(failure.status) +
                             "): " + core::excerpt(failure.reply));
    case ExchangeStage::Parse:
      return std::unexpected("Failed to parse validation response: " + core::excerpt(failure.text) + " - " +
                             core::excerpt(failure.reply));
  }
  // This line is reached only for a stage value outside the listed cases; the raw failure text is
  // returned then.
  return std::unexpected(failure.text);
}

}  // namespace validation
