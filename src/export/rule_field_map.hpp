// The fields of one exported row by the names export rules use, and how each value is made
// from the row. Pure functions; safe from any thread.
#pragma once

#include <string>
#include <vector>

#include "export/field_map.hpp"
#include "export/field_slots.hpp"
#include "export/standard_row_data.hpp"

namespace exports {

// The 47 names of an exported row's values, plus the 13 names the rule editor offers for
// some of them (defendant_zip for zip, is_enriched for enriched, ...); names of one value
// share its slot.
FieldSlots row_field_slots();

// The value of every slot of `row_field_slots` that `slots` read, written over `values`
// (the others are left as they were).
void fill_row_values(const StandardRowData& row, const FieldSlots& slots, std::vector<std::string>& values);

// Every name of `row_field_slots` with its value for `row`.
FieldMap extract_field_map_from_row_data(const StandardRowData& row);

}  // namespace exports
