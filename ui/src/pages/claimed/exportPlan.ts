// What the claimed-lead export sends, worked out from the dialog's choices: the rule ids, the
// default file name and the leads whose addresses are validated first.

import type { ClaimedLeadWithLead, ExportRule } from "../../api/types";

/** The selected rules in list order while rules apply, else none (the native side then applies none). */
export function ruleIdsToSend(rules: readonly ExportRule[], selected: ReadonlySet<string>, apply: boolean): string[] {
  if (!apply || selected.size === 0) return [];
  return rules.filter((rule) => selected.has(rule.id)).map((rule) => rule.id);
}

/** "claimed_leads_export_2026-03-05T14-30-00.csv" for the UTC time given. */
export function exportFileName(now: Date): string {
  return `claimed_leads_export_${now.toISOString().replace(/[:.]/g, "-").slice(0, 19)}.csv`;
}

/** The selected leads shown on the current page that are enriched but not validated, in selection order. */
export function leadsToValidateFirst(selection: readonly string[], pageRows: readonly ClaimedLeadWithLead[]): string[] {
  const rows = new Map(pageRows.map((row) => [row.id, row]));
  return selection.filter((id) => {
    const row = rows.get(id);
    // Validation needs a street: an enriched lead without one would only fail.
    return row !== undefined && row.enriched === true && row.validated !== true && Boolean(row.lead?.defendant_street?.trim());
  });
}

export function ruleBadge(rule: ExportRule): string {
  const type = rule.action?.type;
  return type === "calculation" ? "Calculation" : type === "set_value" ? "Fixed" : "Transform";
}
