// The line loop the claimed-lead exports share: the header and one line per gathered lead,
// with the rule-made custom columns, written through a local file or collected in memory,
// and the webhook items of the lines. The line format is a parameter (standard columns, or
// presort columns in front of them). Safe from any thread; one thread uses an instance.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "export/csv_rows.hpp"
#include "export/export_data.hpp"
#include "export/exported_lead.hpp"
#include "export/rule_engine.hpp"
#include "webhooks/event_data.hpp"

namespace exports {

// What the lines of an export leave for the bookkeeping.
struct Lines {
  std::vector<webhooks::ExportedLead> items;
  std::vector<std::string> claimed_ids;  // of the leads that became lines
};

// The whole CSV text in memory, for the cloud.
struct MemoryCsv {
  std::string text;
  std::string& buffer() { return text; }
  std::expected<void, std::string> end_line() {
    text += '\n';
    return {};
  }
};

// The 42 standard columns and the custom ones.
struct StandardLines {
  std::string header(const std::vector<std::string>& columns) const {
    return build_standard_header_line_with_custom(columns);
  }
  void append(std::string& out, const StandardRowData& row, const std::vector<std::string>& values) const {
    append_standard_csv_line(out, row, values);
  }
};

template <class Map, class Key>
auto entry(const Map& map, const Key& key) -> std::optional<typename Map::mapped_type> {
  auto it = map.find(key);
  if (it == map.end()) return std::nullopt;
  return it->second;
}

// The header and one line per lead of `data.leads` in their order, through `out` (buffer()
// to append to, end_line()); `format` gives header(columns) and append(out, row, values).
template <class Out, class Format = StandardLines>
std::expected<Lines, std::string> write_lines(Out& out, const ExportData& data,
                                              const std::vector<models::ExportRule>& rules,
                                              const Format& format = {}) {
  const auto columns = get_distinct_target_columns(rules);
  out.buffer() += format.header(columns);
  if (auto ended = out.end_line(); !ended) return std::unexpected(ended.error());
  Lines lines;
  lines.items.reserve(data.leads.size());
  lines.claimed_ids.reserve(data.leads.size());
  std::vector<std::string> values;
  for (const auto& lead : data.leads) {
    const auto [enriched, validated] =
        get_lead_status(lead.id, data.claimed_id_by_lead, data.enriched_by_claimed, data.validated_by_claimed);
    const auto charges = data.charges_by_lead.find(lead.id);
    const StandardRowData row{
        .charges = charges == data.charges_by_lead.end() ? nullptr : &charges->second,
        .judge_name = lead.judge_id ? entry(data.judge_names, *lead.judge_id) : std::nullopt,
        .predicted_gender = entry(data.gender_by_lead, lead.id),
        .lead = lead,
        .is_enriched = enriched,
        .is_validated = validated};
    if (!columns.empty()) values = evaluate_rules_for_row_data(rules, columns, row);
    format.append(out.buffer(), row, values);
    if (auto ended = out.end_line(); !ended) return std::unexpected(ended.error());
    lines.items.push_back(build_exported_lead(lead, enriched));
    set_custom_fields(lines.items.back(), columns, values);
    lines.claimed_ids.push_back(data.claimed_id_by_lead.at(lead.id));
  }
  return lines;
}

}  // namespace exports
