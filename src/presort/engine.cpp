#include "presort/engine.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <utility>

#include "presort/zip_data.hpp"

namespace presort::engine {
namespace {

constexpr std::uint32_t kPrefixCount = 1000;
constexpr std::int32_t kNoBundle = -1;
constexpr std::uint32_t kExcluded = UINT32_MAX;

std::uint32_t zip_number(std::string_view zip5) {
  std::uint32_t value = 0;
  for (char c : zip5) value = value * 10 + static_cast<std::uint32_t>(c - '0');
  return value;
}

// The AADC code of every three-digit prefix as a number: the facility's code, or the prefix
// itself when the table lacks it (codes are three digits, so numeric order is text order).
const std::array<std::uint16_t, kPrefixCount>& aadc_codes() {
  static const auto codes = [] {
    std::array<std::uint16_t, kPrefixCount> out{};
    for (std::uint32_t prefix = 0; prefix < kPrefixCount; ++prefix) {
      const std::string zip = fmt::format("{:03}00", prefix);
      out[prefix] = static_cast<std::uint16_t>(zip_number(zip_data::get_aadc_code(zip)));
    }
    return out;
  }();
  return codes;
}

// One level's groups, of the keys that occur only (ascending): pieces per key and, once
// qualified, the bundle each key became.
struct Groups {
  explicit Groups(std::vector<std::uint32_t> occurring) : keys(std::move(occurring)) {
    std::ranges::sort(keys);
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    counts.assign(keys.size(), 0);
    bundle.assign(keys.size(), kNoBundle);
  }
  std::size_t slot(std::uint32_t key) const {
    return static_cast<std::size_t>(std::ranges::lower_bound(keys, key) - keys.begin());
  }
  std::vector<std::uint32_t> keys;
  std::vector<std::uint32_t> counts;
  std::vector<std::int32_t> bundle;
};

class BundleMaker {
 public:
  explicit BundleMaker(std::vector<PresortBundle>& bundles) : bundles_(bundles) {}

  // Makes a bundle of every key with enough pieces, in ascending key order.
  void qualify(Groups& groups, PresortLevel level) {
    for (std::size_t slot = 0; slot < groups.keys.size(); ++slot)
      if (groups.counts[slot] >= kMinBundlePieces) groups.bundle[slot] = add(level, groups.keys[slot], groups.counts[slot]);
  }

  std::int32_t add_mixed(std::uint32_t pieces) { return add(PresortLevel::MixedAadc, 0, pieces); }

 private:
  std::int32_t add(PresortLevel level, std::uint32_t key, std::uint32_t pieces) {
    const std::uint32_t n = ++counter_;
    PresortBundle bundle{.level = level, .piece_count = pieces, .sequence = n};
    switch (level) {
      case PresortLevel::FiveDigit:
        bundle.zip_prefix = fmt::format("{:05}", key);
        bundle.id = fmt::format("5D-{}-{}", bundle.zip_prefix, n);
        bundle.facility_name = zip_data::get_aadc_name(bundle.zip_prefix);
        bundle.tray_label = fmt::format("5-DIGIT {}", bundle.zip_prefix);
        break;
      case PresortLevel::ThreeDigit:
      case PresortLevel::Aadc: {
        // A three-digit key or an AADC code: both name the facility of "<key>00".
        const bool three = level == PresortLevel::ThreeDigit;
        bundle.zip_prefix = fmt::format("{:03}", key);
        bundle.id = fmt::format("{}-{}-{}", three ? "3D" : "AADC", bundle.zip_prefix, n);
        bundle.facility_name = zip_data::get_aadc_name(bundle.zip_prefix + "00");
        bundle.tray_label = three ? fmt::format("3-DIGIT {}", bundle.zip_prefix)
                                  : fmt::format("AADC {}", *bundle.facility_name);
        break;
      }
      case PresortLevel::MixedAadc:
        bundle.zip_prefix = "MXD";
        bundle.id = fmt::format("MIXED-{}", n);
        bundle.tray_label = "MIXED AADC";
        break;
    }
    bundles_.push_back(std::move(bundle));
    return static_cast<std::int32_t>(bundles_.size() - 1);
  }

  std::vector<PresortBundle>& bundles_;
  std::uint32_t counter_ = 0;
};

// Bundles the loose pieces (indexes) of a level's groups that have enough pieces, and keeps
// in `loose` the pieces that are still without one, in their order.
template <class Key>
void bundle_level(std::vector<std::size_t>& loose, Key key_of, PresortLevel level, BundleMaker& maker,
                  std::vector<std::int32_t>& of_piece) {
  std::vector<std::uint32_t> keys;
  keys.reserve(loose.size());
  for (std::size_t i : loose) keys.push_back(key_of(i));
  Groups groups(keys);
  for (std::uint32_t key : keys) ++groups.counts[groups.slot(key)];
  maker.qualify(groups, level);
  std::size_t still = 0;
  for (std::size_t n = 0; n < loose.size(); ++n) {
    const std::size_t i = loose[n];
    of_piece[i] = groups.bundle[groups.slot(keys[n])];
    if (of_piece[i] == kNoBundle) loose[still++] = i;
  }
  loose.resize(still);
}

// The bundle of every eligible piece (an index into `bundles`; excluded pieces, whose zip is
// kExcluded, keep kNoBundle), made level by level. Since bundles are made by level and then
// by ascending key, `bundles` is in mailing order. Only the keys that occur are counted, so
// a few pieces cost little.
std::vector<std::int32_t> bundle_pieces(const std::vector<std::uint32_t>& zips, std::vector<PresortBundle>& bundles) {
  const auto& codes = aadc_codes();
  BundleMaker maker(bundles);
  std::vector<std::int32_t> of_piece(zips.size(), kNoBundle);
  std::vector<std::size_t> loose;  // pieces without a bundle yet, in index order
  for (std::size_t i = 0; i < zips.size(); ++i)
    if (zips[i] != kExcluded) loose.push_back(i);
  bundle_level(loose, [&](std::size_t i) { return zips[i]; }, PresortLevel::FiveDigit, maker, of_piece);
  bundle_level(loose, [&](std::size_t i) { return zips[i] / 100; }, PresortLevel::ThreeDigit, maker, of_piece);
  bundle_level(loose, [&](std::size_t i) { return std::uint32_t{codes[zips[i] / 100]}; }, PresortLevel::Aadc, maker,
               of_piece);
  if (!loose.empty()) {
    const std::int32_t mixed = maker.add_mixed(static_cast<std::uint32_t>(loose.size()));
    for (std::size_t i : loose) of_piece[i] = mixed;
  }
  return of_piece;
}

float piece_savings(PresortLevel level) {
  switch (level) {
    case PresortLevel::FiveDigit: return 0.35f;
    case PresortLevel::ThreeDigit: return 0.25f;
    case PresortLevel::Aadc: return 0.15f;
    case PresortLevel::MixedAadc: break;
  }
  return 0.05f;
}

}  // namespace

bool is_zip5(std::string_view zip) {
  if (zip.size() != 5) return false;
  for (char c : zip)
    if (c < '0' || c > '9') return false;
  return true;
}

PresortRun presort_addresses(std::vector<PresortAddress> pieces, bool exclude_non_deliverable) {
  PresortRun run;
  std::vector<std::uint32_t> zips(pieces.size(), kExcluded);
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    PresortAddress& piece = pieces[i];
    if ((piece.is_deliverable || !exclude_non_deliverable) && is_zip5(piece.zip5))
      zips[i] = zip_number(piece.zip5);
    else
      run.exclusions.push_back({piece.claimed_lead_id, std::string(piece.is_deliverable ? kInvalidZip : kNotDeliverable)});
  }
  const std::vector<std::int32_t> of_piece = bundle_pieces(zips, run.bundles);

  // Every bundle's pieces in input order, the bundles in mailing order, the excluded pieces
  // after them: the order a stable sort by (level, bundle id, sequence) gives, since one
  // level's ids all have one shape.
  std::vector<std::uint32_t> next(run.bundles.size() + 1, 0);
  for (std::size_t b = 1; b <= run.bundles.size(); ++b) next[b] = next[b - 1] + run.bundles[b - 1].piece_count;
  const std::vector<std::uint32_t> first = next;
  const std::uint32_t eligible = next.back();
  std::vector<std::uint32_t> position(pieces.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    if (of_piece[i] == kNoBundle) {
      position[i] = next.back()++;
      continue;
    }
    const auto b = static_cast<std::size_t>(of_piece[i]);
    position[i] = next[b]++;
    PresortAddress& piece = pieces[i];
    piece.presort_level = run.bundles[b].level;
    piece.bundle_id = run.bundles[b].id;
    piece.bundle_sequence = position[i] - first[b] + 1;
  }
  // Each piece to its position, cycle by cycle, in place: no second copy of a large list.
  for (std::uint32_t i = 0; i < position.size(); ++i)
    while (position[i] != i) {
      const std::uint32_t j = position[i];
      __builtin_prefetch(&pieces[position[j]]);  // the cycle's next stop
      std::swap(pieces[i], pieces[j]);
      std::swap(position[i], position[j]);
    }
  pieces.erase(pieces.begin() + eligible, pieces.end());
  run.pieces = std::move(pieces);
  return run;
}

PresortStatistics calculate_statistics(const std::vector<PresortAddress>& pieces,
                                       const std::vector<PresortBundle>& bundles,
                                       const std::vector<ExclusionReason>& exclusions) {
  PresortStatistics stats;
  stats.total_pieces = static_cast<std::uint32_t>(pieces.size());
  stats.excluded_pieces = static_cast<std::uint32_t>(exclusions.size());
  stats.exclusion_reasons = exclusions;
  std::array<std::uint32_t, 4> per_level{};
  float sum = 0.0f;
  for (const auto& piece : pieces) {
    if (!piece.presort_level) continue;
    ++per_level[static_cast<std::size_t>(*piece.presort_level)];
    sum += piece_savings(*piece.presort_level);
  }
  for (std::size_t level = 0; level < per_level.size(); ++level)
    if (per_level[level] > 0) stats.by_level[std::string(level_label(static_cast<PresortLevel>(level)))] = per_level[level];
  for (const auto& bundle : bundles) {
    switch (bundle.level) {
      case PresortLevel::FiveDigit: ++stats.five_digit_bundles; break;
      case PresortLevel::ThreeDigit: ++stats.three_digit_bundles; break;
      case PresortLevel::Aadc: ++stats.aadc_bundles; break;
      case PresortLevel::MixedAadc: ++stats.mixed_bundles; break;
    }
  }
  if (!pieces.empty()) stats.estimated_savings_percent = sum / static_cast<float>(pieces.size()) * 100.0f;
  return stats;
}

}  // namespace presort::engine
