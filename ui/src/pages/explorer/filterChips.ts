// The active filters as chips: one per filter that narrows the search, labelled as the filter
// panel names it, each with the change that removes it (none for the case type, of which the
// search always has one).

import type { LeadFilter } from "../../api/types";
import { formatCurrency, formatDate } from "../../lib/format";
import { ALL_TIME, quickRangeOf } from "./explorerFilter";

export interface FilterChip {
  id: string;
  label: string;
  /** The change that clears this filter; absent when it cannot be cleared. */
  clear?: Partial<LeadFilter>;
}

const LISTS: [keyof LeadFilter & string, string][] = [
  ["case_statuses", "Status"],
  ["counties", "County"],
  ["courts", "Court"],
  ["statutes", "Statute"],
  ["arresting_agencies", "Agency"],
  ["townships", "Township"],
  ["plaintiff_names", "Plaintiff"],
  ["charge_grades", "Grade"],
];

/** "Jan 5, 2026 – Mar 2, 2026", "from Jan 5, 2026", "until Mar 2, 2026"; null without either. */
function dateRange(from: string | null | undefined, to: string | null | undefined): string | null {
  if (from && to) return `${formatDate(from)} – ${formatDate(to)}`;
  if (from) return `from ${formatDate(from)}`;
  if (to) return `until ${formatDate(to)}`;
  return null;
}

function amountRange(min: number | null | undefined, max: number | null | undefined): string | null {
  const dollars = (cents: number) => formatCurrency(cents / 100);
  if (min && max) return `${dollars(min)} – ${dollars(max)}`;
  if (min) return `at least ${dollars(min)}`;
  if (max) return `at most ${dollars(max)}`;
  return null;
}

export function filterChips(filter: LeadFilter, now: Date = new Date()): FilterChip[] {
  const chips: FilterChip[] = [];
  const type = filter.case_types?.[0];
  chips.push({ id: "case_types", label: `Type: ${type ?? "all"}` });
  if (filter.search_text) chips.push({ id: "search_text", label: `Search: ${filter.search_text}`, clear: { search_text: undefined } });
  for (const [key, name] of LISTS) {
    const values = (filter[key] as string[] | undefined) ?? [];
    if (values.length > 0) chips.push({ id: key, label: `${name}: ${values.join(", ")}`, clear: { [key]: [] } });
  }
  const amount = amountRange(filter.claim_amount_min, filter.claim_amount_max);
  if (amount) chips.push({ id: "claim_amount", label: `Claim: ${amount}`, clear: { claim_amount_min: undefined, claim_amount_max: undefined } });
  const quick = quickRangeOf(filter, now);
  const filed = quick ? `last ${quick} days` : dateRange(filter.filing_date_from, filter.filing_date_to);
  if (filed) chips.push({ id: "filing_date", label: `Filed: ${filed}`, clear: ALL_TIME });
  const hearing = dateRange(filter.next_hearing_from, filter.next_hearing_to);
  if (hearing)
    chips.push({ id: "next_hearing", label: `Next hearing: ${hearing}`, clear: { next_hearing_from: undefined, next_hearing_to: undefined } });
  if (filter.defendant_name)
    chips.push({ id: "defendant_name", label: `Defendant: ${filter.defendant_name}`, clear: { defendant_name: undefined } });
  return chips;
}
