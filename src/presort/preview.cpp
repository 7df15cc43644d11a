/*
 * Estimates the presort levels from group counts alone. preview_presort keeps the eligible pieces,
 * count_groups tallies them by ZIP Code, prefix and AADC code, and the levels are filled greedily.
 * A ZIP Code with at least kMinBundlePieces pieces is five-digit, and what a prefix has left is
 * three-digit when that reaches the same count. Half of the remainder becomes AADC when large
 * enough, and everything else is mixed. The savings estimate weighs each level by a fixed rate.
 */
#include "presort/preview.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <unordered_map>

#include "core/float_text.hpp"
#include "presort/engine.hpp"
#include "presort/zip_data.hpp"

namespace presort::engine {
namespace {

std::string_view class_name(MailClass mail_class) {
  return mail_class == MailClass::MarketingMail ? "Marketing Mail" : "First-Class";
}

// Pieces per ZIP Code, per three-digit prefix and per AADC code, and the ZIP Code groups of
// bundle size summed per prefix.
struct GroupCounts {
  // The keys view the pieces' zip5 strings, so the pieces must outlive the counts.
  std::unordered_map<std::string_view, std::uint32_t> by_zip5;
  std::unordered_map<std::string_view, std::uint32_t> by_zip3;
  std::unordered_map<std::string, std::uint32_t> by_aadc;
  std::unordered_map<std::string_view, std::uint32_t> five_digit_by_zip3;
};

GroupCounts count_groups(const std::vector<const PresortAddress*>& eligible) {
  GroupCounts counts;
  for (const PresortAddress* piece : eligible) {
    const std::string_view zip = piece->zip5;
    ++counts.by_zip5[zip];
    ++counts.by_zip3[zip.substr(0, 3)];
  }
  // The AADC code is one per prefix: counted by prefix group, not looked up per piece.
  for (const auto& [zip3, count] : counts.by_zip3) counts.by_aadc[zip_data::get_aadc_code(zip3)] += count;
  // Only ZIP Codes that reach a bundle on their own feed the five-digit total of their prefix.
  for (const auto& [zip, count] : counts.by_zip5)
    if (count >= kMinBundlePieces) counts.five_digit_by_zip3[zip.substr(0, 3)] += count;
  return counts;
}

}  // namespace

core::Json PresortPreview::to_json() const {
  return {{"total_pieces", total_pieces},
          {"five_digit_count", five_digit_count},
          {"three_digit_count", three_digit_count},
          {"aadc_count", aadc_count},
          {"mixed_count", mixed_count},
          {"excluded_count", excluded_count},
          {"estimated_savings_percent", core::float_as_written(estimated_savings_percent)},
          {"meets_minimum", meets_minimum},
          {"warnings", warnings}};
}

std::uint32_t minimum_volume(MailClass mail_class) { return mail_class == MailClass::MarketingMail ? 200 : 500; }

PresortPreview preview_presort(const std::vector<PresortAddress>& pieces, MailClass mail_class,
                               bool exclude_non_deliverable) {
  PresortPreview preview;
  std::vector<const PresortAddress*> eligible;
  eligible.reserve(pieces.size());
  for (const auto& piece : pieces) {
    // A piece is excluded for a malformed zip5 whatever its deliverability.
    if (is_zip5(piece.zip5) && (piece.is_deliverable || !exclude_non_deliverable))
      eligible.push_back(&piece);
    else
      ++preview.excluded_count;
  }
  const auto n = static_cast<std::uint32_t>(eligible.size());
  preview.total_pieces = n;
  const std::uint32_t minimum = minimum_volume(mail_class);
  preview.meets_minimum = n >= minimum;
  if (!preview.meets_minimum)
    preview.warnings.push_back(
        fmt::format("Only {} pieces - need {} for {} presort discount", n, minimum, class_name(mail_class)));

  const GroupCounts counts = count_groups(eligible);
  std::uint32_t f = 0, t = 0, largest_aadc = 0;
  for (const auto& [zip, count] : counts.five_digit_by_zip3) f += count;
  for (const auto& [zip3, count] : counts.by_zip3) {
    auto bundled = counts.five_digit_by_zip3.find(zip3);
    // This cannot wrap below zero, because a prefix's five-digit total is a part of its own piece
    // count.
    const std::uint32_t left = count - (bundled == counts.five_digit_by_zip3.end() ? 0 : bundled->second);
    if (left >= kMinBundlePieces) t += left;
  }
  for (const auto& [code, count] : counts.by_aadc) largest_aadc = std::max(largest_aadc, count);
  // rest holds the pieces that fall in no five- or three-digit group.
  const std::uint32_t rest = n > f + t ? n - f - t : 0;
  // largest_aadc counts every eligible piece of a code, not just those in rest, so this test only
  // roughly gauges whether an AADC bundle is possible.
  const std::uint32_t a = rest >= kMinBundlePieces && largest_aadc >= kMinBundlePieces ? rest / 2 : 0;
  preview.five_digit_count = f;
  preview.three_digit_count = t;
  preview.aadc_count = a;
  preview.mixed_count = rest - a;
  // With no eligible pieces the saving stays 0 rather than dividing by zero.
  if (n > 0) {
    // For example, 300 five-digit, 100 three-digit, 50 AADC and 50 mixed pieces out of 500 give
    // 105 + 25 + 7.5 + 2.5 = 140, which is an estimated saving of 28.
    const float sum = static_cast<float>(f) * 0.35f + static_cast<float>(t) * 0.25f +
                      static_cast<float>(a) * 0.15f + static_cast<float>(preview.mixed_count) * 0.05f;
    preview.estimated_savings_percent = sum / static_cast<float>(n) * 100.0f;
  }
  if (preview.excluded_count > 0)
    preview.warnings.push_back(
        fmt::format("{} addresses excluded (non-deliverable or invalid ZIP)", preview.excluded_count));
  // This is not raised when n is 0; the minimum-volume warning already covers that case.
  if (n > 0 && f == 0) preview.warnings.push_back("No 5-digit bundles possible - addresses too spread out");
  return preview;
}

}  // namespace presort::engine
