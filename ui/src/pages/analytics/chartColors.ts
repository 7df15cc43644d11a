// Colours that carry meaning on the analytics charts.

import { caseTypeKey } from "../../lib/format";

export const PRIMARY_SERIES = "#3B82F6";

const PALETTE = ["#3B82F6", "#10B981", "#F59E0B", "#EF4444", "#8B5CF6", "#EC4899", "#06B6D4", "#84CC16", "#F97316", "#6366F1"];

// By `caseTypeKey`, so the court records' "Landlord/Tenant" takes the colour of "Landlord Tenant".
const CASE_TYPE_COLORS = new Map([
  ["criminal", "#EF4444"],
  ["civil", "#3B82F6"],
  ["traffic", "#F59E0B"],
  ["non-traffic", "#8B5CF6"],
  ["landlord tenant", "#10B981"],
]);

/** The categorical colour of the bar or slice at `index`. */
export function paletteColor(index: number): string {
  return PALETTE[index % PALETTE.length];
}

export function caseTypeColor(caseType: string): string {
  return CASE_TYPE_COLORS.get(caseTypeKey(caseType)) ?? PRIMARY_SERIES;
}
