// The two ready-made rules the editor creates with one click.

import type { ExportRuleInput } from "../../../api/types";

export const CIVIL_FEE_RULE: ExportRuleInput = {
  name: "Dauphin Civil Claim Fee (20% with min/max)",
  description: "Multiplies Claim Amount by 20% with min $400 and max $1,800 for Dauphin County Civil Actions",
  target_column: "Calculated_Fee",
  conditions: {
    logic: "and",
    clauses: [
      { field: "county", operator: "equals", value: "Dauphin", case_sensitive: false },
      { field: "case_type", operator: "contains", value: "Civil", case_sensitive: false },
    ],
  },
  action: {
    type: "calculation",
    source_field: "claim_amount",
    operation: "multiply",
    operand: 0.2,
    min_clamp: 400,
    max_clamp: 1800,
    round_decimals: 2,
    output_format: "currency",
    input_is_cents: false,
  },
  fallback: { type: "none" },
  enabled: true,
};

export const LVNV_RULE: ExportRuleInput = {
  name: "LVNV Plaintiff Short Name",
  description: "Extracts LVNV short code when plaintiff name contains LVNV",
  target_column: "Plaintiff_Short_Name",
  conditions: {
    logic: "and",
    clauses: [{ field: "plaintiff_name", operator: "contains", value: "LVNV", case_sensitive: false }],
  },
  action: { type: "set_value", value: "LVNV" },
  fallback: { type: "original_field", field: "plaintiff_name" },
  enabled: true,
};
