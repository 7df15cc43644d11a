// The line loop the claimed-lead exports share: the header and one line per gathered lead,
// with the rule-made custom columns, written through a local file or collected in memory,
// and the webhook items of the lines when a webhook wants them. The line format is a
// parameter (standard columns, or presort columns in front of them). Safe from any thread;
// one thread uses an instance.
#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "export/csv_rows.hpp"
#include "export/export_bookkeeping.hpp"
#include "export/export_data.hpp"
#include "export/exported_lead.hpp"
#include "export/rule_engine.hpp"
#include "webhooks/event_data.hpp"

namespace exports {

// What the lines of an export leave for the bookkeeping.
struct Lines {
  std::optional<std::vector<webhooks::ExportedLead>> items;  // none unless kept for a webhook
  std::vector<std::string> claimed_ids;                      // of the leads that became lines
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

// The header, then one line per lead of the parts added, in their order, through `out`
// (buffer() to append to, end_line()); `format` gives header(columns) and
// append(out, row, values). The rules are compiled once per export.
template <class Out, class Format = StandardLines>
class LineWriter {
 public:
  LineWriter(Out& out, const std::vector<models::ExportRule>& rules, Format format = {})
      : out_(out), format_(std::move(format)), rules_(rules) {}

  std::expected<void, std::string> header() {
    out_.buffer() += format_.header(rules_.columns());
    return out_.end_line();
  }

  // The lines of `part`'s leads (with its charges_by_lead, judge_names, gender_by_lead), their
  // claims looked up in `claims` (claimed_id_by_lead, enriched_by_claimed, validated_by_claimed).
  template <class Claims, class Part>
  std::expected<void, std::string> add(const Claims& claims, const Part& part) {
    for (const auto& lead : part.leads) {
      const auto [enriched, validated] = get_lead_status(lead.id, claims.claimed_id_by_lead,
                                                         claims.enriched_by_claimed, claims.validated_by_claimed);
      const auto charges = part.charges_by_lead.find(lead.id);
      const StandardRowData row{
          .charges = charges == part.charges_by_lead.end() ? nullptr : &charges->second,
          .judge_name = lead.judge_id ? entry(part.judge_names, *lead.judge_id) : std::nullopt,
          .predicted_gender = entry(part.gender_by_lead, lead.id),
          .lead = lead,
          .is_enriched = enriched,
          .is_validated = validated};
      const auto& values = rules_.evaluate(row);
      format_.append(out_.buffer(), row, values);
      if (auto ended = out_.end_line(); !ended) return std::unexpected(ended.error());
      if (lines_.items) {
        lines_.items->push_back(build_exported_lead(lead, enriched));
        set_custom_fields(lines_.items->back(), rules_.columns(), values);
      }
      lines_.claimed_ids.push_back(claims.claimed_id_by_lead.at(lead.id));
    }
    return {};
  }

  // Room for `leads` lines, and whether their webhook items are kept.
  void expect(std::size_t leads, bool keep_items) {
    if (keep_items) lines_.items.emplace().reserve(leads);
    lines_.claimed_ids.reserve(leads);
  }
  Lines take() { return std::move(lines_); }

 private:
  Out& out_;
  const Format format_;
  RowRules rules_;
  Lines lines_;
};

// The standard lines of a claimed-lead export, read and written a slice at a time.
template <class Out>
std::expected<Lines, std::string> stream_lines(Out& out, app::AppHandle* handle, const app::AppState& state,
                                               std::string_view tenant_id,
                                               const std::vector<std::string>& claimed_lead_ids,
                                               const std::vector<models::ExportRule>& rules) {
  LineWriter<Out> writer(out, rules);
  bool started = false;
  auto streamed = stream_export_data(handle, state, tenant_id, claimed_lead_ids,
                                     [&](const ExportClaims& claims, ExportSlice& slice) -> std::expected<void, std::string> {
                                       if (!std::exchange(started, true)) {
                                         if (auto written = writer.header(); !written) return written;
                                         writer.expect(claims.lead_ids.size(), wants_exported_items(state, tenant_id));
                                       }
                                       return writer.add(claims, slice);
                                     });
  if (!streamed) return std::unexpected(streamed.error());
  return writer.take();
}

}  // namespace exports
