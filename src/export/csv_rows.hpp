// The column sets and lines of the CSV exports: the 42 standard columns, the presort columns
// in front of them, the tenant's custom columns after them, and one line per row. Lines and
// headers carry no line end; the writer adds "\n". Pure functions; safe from any thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "export/csv_text.hpp"
#include "export/standard_row_data.hpp"

namespace exports {

// The presort values of one presorted line, written as they are (the IMb values as ="...").
struct PresortRowData {
  std::string presort_level;
  std::string bundle_id;
  std::string bundle_sequence;
  std::string tray_label;
  std::optional<std::string> imb_barcode;
  std::optional<std::string> imb_routing_code;
};

inline constexpr std::size_t kStandardColumnCount = 42;

// The 42 standard names, then each custom name escaped, joined by ",".
std::string build_standard_header_line_with_custom(const std::vector<std::string>& custom_columns);

// The 4 presort names, the 2 IMb names when `with_imb`, the 42 standard names, the custom names.
std::string build_presort_header_line_with_custom(bool with_imb, const std::vector<std::string>& custom_columns);

// The 42 standard values of the row, unescaped, in header order.
std::vector<std::string> build_standard_columns(const StandardRowData& row);

// The standard values and then the custom values, each escaped, joined by ",".
std::string build_standard_csv_line_with_custom(const StandardRowData& row,
                                                const std::vector<std::string>& custom_values);

// build_standard_csv_line_with_custom appended to `out` (no line end); the bulk writers' form.
void append_standard_csv_line(std::string& out, const StandardRowData& row,
                              const std::vector<std::string>& custom_values);

// The presort values, the two IMb values when `with_imb` (="..." unescaped, empty when
// absent), the standard values and the custom values, joined by ",".
std::string build_presort_csv_line_with_custom(const StandardRowData& row, const PresortRowData& presort,
                                               bool with_imb, const std::vector<std::string>& custom_values);

}  // namespace exports
