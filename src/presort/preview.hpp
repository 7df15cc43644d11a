// The presort preview: how many pieces a presort would take, their estimated spread over the
// four levels, whether the mail class's minimum volume is met, the estimated discount and
// warnings. An estimate from group sizes alone (no bundles are made). Pure; safe from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/json.hpp"
#include "presort/types.hpp"

namespace presort::engine {

struct PresortPreview {
  std::uint32_t total_pieces = 0;
  std::uint32_t five_digit_count = 0;
  std::uint32_t three_digit_count = 0;
  std::uint32_t aadc_count = 0;
  std::uint32_t mixed_count = 0;
  std::uint32_t excluded_count = 0;
  float estimated_savings_percent = 0;
  bool meets_minimum = false;
  std::vector<std::string> warnings;

  core::Json to_json() const;
};

// The fewest pieces that earn the class's presort discount: 500 First-Class, 200 Marketing Mail.
std::uint32_t minimum_volume(MailClass mail_class);

// The preview of `pieces` (read only). Eligible: a five-ASCII-digit zip5 and, when
// `exclude_non_deliverable`, deliverable; every other piece counts as excluded.
PresortPreview preview_presort(const std::vector<PresortAddress>& pieces, MailClass mail_class,
                               bool exclude_non_deliverable);

}  // namespace presort::engine
