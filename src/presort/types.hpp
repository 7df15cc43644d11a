// The records of a presort run: levels, mail pieces, bundles, exclusions and the run's
// statistics, with their JSON forms, and the mail class of a request. Plain values; safe
// to copy anywhere.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/json.hpp"

namespace presort {

// In mailing order: the order of the enumerators is the sort order.
enum class PresortLevel { FiveDigit, ThreeDigit, Aadc, MixedAadc };

// "five-digit", "three-digit", "aadc", "mixed-aadc".
std::string_view level_json_value(PresortLevel level);
// "5-Digit", "3-Digit", "AADC", "Mixed AADC".
std::string_view level_label(PresortLevel level);
void to_json(core::Json& json, const PresortLevel& level);

enum class MailClass { FirstClass, MarketingMail };

// MarketingMail for exactly "marketing" (no other case, nothing around it); FirstClass otherwise.
MailClass parse_mail_class(std::string_view text);

// One mail piece. The builders fill all but the last three fields, which the engine fills
// for every eligible piece. Never written to JSON.
struct PresortAddress {
  std::string claimed_lead_id;
  std::string street;
  std::string city;
  std::string state;
  std::string zip5;  // as found: the engine decides whether it is five digits
  std::optional<std::string> zip4;
  std::int64_t lead_id = 0;
  bool is_deliverable = false;
  std::optional<PresortLevel> presort_level;
  std::optional<std::string> bundle_id;
  std::optional<std::uint32_t> bundle_sequence;
};

struct PresortBundle {
  std::string id;
  PresortLevel level = PresortLevel::MixedAadc;
  std::string zip_prefix;
  std::optional<std::string> facility_name;
  std::uint32_t piece_count = 0;
  std::uint32_t sequence = 0;
  std::string tray_label;

  core::Json to_json() const;
};

struct ExclusionReason {
  std::string claimed_lead_id;
  std::string reason;

  core::Json to_json() const;
};

struct PresortStatistics {
  std::uint32_t total_pieces = 0;
  std::map<std::string, std::uint32_t> by_level;  // level label to pieces; only labels that occur
  std::uint32_t five_digit_bundles = 0;
  std::uint32_t three_digit_bundles = 0;
  std::uint32_t aadc_bundles = 0;
  std::uint32_t mixed_bundles = 0;
  std::uint32_t excluded_pieces = 0;
  float estimated_savings_percent = 0;  // written as its shortest single-precision text
  std::vector<ExclusionReason> exclusion_reasons;

  core::Json to_json() const;
};

}  // namespace presort
