// What a presorted export writes: the claims' mailing addresses made into mail pieces and
// bundled, the barcode digits of the pieces when the tenant has a mailer id (serials issued
// for them), the order of the lines, and the line format with the presort columns in front.
// The leads themselves are read for the lines a slice at a time. Safe from any thread; the
// line format refers to the run it was made of.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "command/app_state.hpp"
#include "export/csv_rows.hpp"
#include "export/export_data.hpp"
#include "export/presort_export.hpp"
#include "presort/engine.hpp"

namespace exports {

struct PresortedLeads {
  ExportClaims claims;
  // The leads of the lines: the presorted ones in mailing order, then the rest in the
  // order of the request.
  std::vector<std::int64_t> line_order;
  presort::engine::PresortRun run;
  presort::PresortStatistics statistics;
  bool with_imb = false;  // the tenant has a mailer id, even an empty or malformed one
  std::unordered_map<std::int64_t, std::string> imb_by_lead;  // only pieces whose digits were built
};

// Reads the tenant and the claimed leads of the request, presorts their pieces and, with a
// mailer id, issues one serial per presorted piece (stored with a new export id) and builds
// the digits; a piece whose digits fail keeps none and its serial is spent. Errors: the
// tenant read's text or "Tenant not found", the gathering's texts, the serial store's.
std::expected<PresortedLeads, std::string> presort_leads(const app::AppState& state, std::string_view tenant_id,
                                                         const PresortRequest& request);

// The presort line format of LineWriter: level, bundle, sequence and tray of the lead's
// piece (empty without one) and its barcode values when the export carries them.
class PresortLines {
 public:
  explicit PresortLines(const PresortedLeads& presorted);

  std::string header(const std::vector<std::string>& columns) const;
  void append(std::string& out, const StandardRowData& row, const std::vector<std::string>& values) const;

  PresortRowData presort_values(std::int64_t lead_id) const;

 private:
  const PresortedLeads& presorted_;
  std::unordered_map<std::int64_t, const presort::PresortAddress*> piece_by_lead_;
  std::unordered_map<std::string_view, std::string_view> tray_by_bundle_;
};

}  // namespace exports
