// The fields of one exported row by the names export rules use. Pure function.
#pragma once

#include "export/field_map.hpp"
#include "export/standard_row_data.hpp"

namespace exports {

// The row's 47 named values, plus the 13 names the rule editor offers for some of them
// (defendant_zip for zip, is_enriched for enriched, ...), with the same values.
FieldMap extract_field_map_from_row_data(const StandardRowData& row);

}  // namespace exports
