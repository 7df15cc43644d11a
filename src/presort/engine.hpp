// The presort engine: which mail pieces can be presorted, their five-digit, three-digit, AADC
// and mixed bundles, numbered and in mailing order, and the statistics of a run. Pure and in
// memory; any number of threads may run it at once (the AADC table is read-only).
#pragma once

#include <vector>

#include "presort/types.hpp"

namespace presort::engine {

inline constexpr std::string_view kNotDeliverable = "Address not deliverable (CASS validation failed)";
inline constexpr std::string_view kInvalidZip = "Invalid ZIP code";

// The smallest group that makes a five-digit, three-digit or AADC bundle.
inline constexpr std::uint32_t kMinBundlePieces = 10;

struct PresortRun {
  std::vector<PresortAddress> pieces;       // the eligible pieces, each in a bundle, in mailing order
  std::vector<PresortBundle> bundles;       // in mailing order: by level, then zip_prefix
  std::vector<ExclusionReason> exclusions;  // in input order
};

// A piece is eligible when its zip5 is exactly five ASCII digits and it is deliverable or
// `exclude_non_deliverable` is false; every other piece gets one exclusion reason (chosen by
// its deliverable flag alone) and is dropped. Groups are never split: a ZIP Code with at
// least 10 pieces is one five-digit bundle, then a three-digit prefix, then an AADC code,
// each of the pieces still loose; the rest make one mixed bundle. Bundles are numbered from
// 1 across all levels (within a level in ascending key order), the mixed one last; pieces
// are numbered from 1 inside their bundle in input order.
PresortRun presort_addresses(std::vector<PresortAddress> pieces, bool exclude_non_deliverable);

// The summary of a run's three lists; the savings estimate is worked out in single precision.
PresortStatistics calculate_statistics(const std::vector<PresortAddress>& pieces,
                                       const std::vector<PresortBundle>& bundles,
                                       const std::vector<ExclusionReason>& exclusions);

// Whether a text is exactly five ASCII digits.
bool is_zip5(std::string_view zip);

}  // namespace presort::engine
