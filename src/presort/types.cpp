/*
 * Turns the presort records into their JSON forms and maps level values and mail-class text to
 * their names. Levels serialize through level_json_value, so a bundle's "level" field and any
 * other JSON level take the hyphenated form, while level_label gives the display form.
 */
#include "presort/types.hpp"

#include "core/float_text.hpp"

namespace presort {

std::string_view level_json_value(PresortLevel level) {
  switch (level) {
    case PresortLevel::FiveDigit: return "five-digit";
    case PresortLevel::ThreeDigit: return "three-digit";
    case PresortLevel::Aadc: return "aadc";
    // MixedAadc leaves the switch, as would any value outside the four enumerators, and gets the
    // return below it.
    case PresortLevel::MixedAadc: break;
  }
  return "mixed-aadc";
}

std::string_view level_label(PresortLevel level) {
  switch (level) {
    case PresortLevel::FiveDigit: return "5-Digit";
    case PresortLevel::ThreeDigit: return "3-Digit";
    case PresortLevel::Aadc: return "AADC";
    // Same pattern: MixedAadc and any unlisted value fall through to "Mixed AADC".
    case PresortLevel::MixedAadc: break;
  }
  return "Mixed AADC";
}

void to_json(core::Json& json, const PresortLevel& level) { json = level_json_value(level); }

MailClass parse_mail_class(std::string_view text) {
  return text == "marketing" ? MailClass::MarketingMail : MailClass::FirstClass;
}

core::Json PresortBundle::to_json() const {
  return {{"id", id},
          {"level", level},
          {"zip_prefix", zip_prefix},
          {"facility_name", core::nullable(facility_name)},
          {"piece_count", piece_count},
          {"sequence", sequence},
          {"tray_label", tray_label}};
}

core::Json ExclusionReason::to_json() const { return {{"claimed_lead_id", claimed_lead_id}, {"reason", reason}}; }

core::Json PresortStatistics::to_json() const {
  core::Json levels = core::Json::object();
  // std::map iterates in key order, so the labels are added sorted by their text.
  for (const auto& [label, count] : by_level) levels[label] = count;
  return {{"total_pieces", total_pieces},
          {"by_level", std::move(levels)},
          {"five_digit_bundles", five_digit_bundles},
          {"three_digit_bundles", three_digit_bundles},
          {"aadc_bundles", aadc_bundles},
          {"mixed_bundles", mixed_bundles},
          {"excluded_pieces", excluded_pieces},
          {"estimated_savings_percent", core::float_as_written(estimated_savings_percent)},
          {"exclusion_reasons", core::json_array(exclusion_reasons)}};
}

}  // namespace presort
