// Stored export rules for the rule editor's tests, and the Settings page opened on its tab.

import { screen, within } from "@testing-library/react";
import type { ExportRule, RuleAction } from "../../src/api/types";
import type { Answers } from "../support/renderApp";
import { openSettings } from "./settingsApp";

export type CalculationAction = Extract<RuleAction, { type: "calculation" }>;

export const CALCULATION: CalculationAction = {
  type: "calculation",
  source_field: "claim_amount",
  operation: "multiply",
  operand: 0.2,
  min_clamp: 400,
  max_clamp: 1800,
  round_to_nearest: null,
  round_decimals: 2,
  round_direction: null,
  output_format: "currency",
  input_is_cents: false,
};

/** The calculation of the civil template and of a new rule, as sent: unset keys left out. */
export const SENT_CALCULATION = {
  type: "calculation",
  source_field: "claim_amount",
  operation: "multiply",
  operand: 0.2,
  min_clamp: 400,
  max_clamp: 1800,
  round_decimals: 2,
  output_format: "currency",
  input_is_cents: false,
};

let next = 0;

/** A stored rule as the native side answers it; a fresh id unless one is given. */
export function storedRule(fields: Partial<ExportRule> = {}): ExportRule {
  next += 1;
  return {
    id: `rule-${next}`,
    tenant_id: "t-1",
    name: `Rule ${next}`,
    description: null,
    target_column: "Fee",
    override_existing: false,
    conditions: { logic: "and", clauses: [{ field: "county", operator: "equals", value: "Dauphin", case_sensitive: false }] },
    action: CALCULATION,
    fallback: { type: "none" },
    enabled: true,
    sort_order: next,
    created_at: "2026-03-01T00:00:00Z",
    updated_at: "2026-03-01T00:00:00Z",
    ...fields,
  };
}

export const MATCHED = { matched: true, output_value: "$1000.00", explanation: "Conditions matched successfully. Output calculated for column 'Fee'." };

export function openRulesTab(answers: Answers = {}) {
  return openSettings({ get_export_rules: [], test_export_rule: MATCHED, ...answers }, {}, "export-rules");
}

/** The rows' names, in the order shown. */
export const rowNames = () => within(screen.getByRole("list", { name: "Export rules" })).getAllByRole("listitem").map((row) => row.getAttribute("aria-label"));

export const row = (name: string) => within(screen.getByRole("listitem", { name }));

export const banner = () => screen.queryByRole("alert")?.textContent ?? null;
