// The Claimed Leads page's filters as the user sets them, and the filter object that the list,
// the count and select-all share (a key is left out when its filter is not set). Dates are the
// local calendar days chosen, never converted through UTC.

import type { DateRange } from "react-day-picker";
import type { ClaimedLeadsFilter, ClaimedLeadWithLead } from "../../api/types";
import type { ColumnSort } from "../../components/SortableColumnHeader";
import { formatCurrency } from "../../lib/format";
import { localDateText } from "../../store/defaultFilter";

export type EnrichmentChoice = "all" | "enriched" | "not-enriched";
export type ExportedChoice = "all" | "exported" | "not_exported";
export type CassChoice = "all" | "validated" | "not_validated";

export interface ClaimedFilters {
  search: string;
  enrichment: EnrichmentChoice;
  exported: ExportedChoice;
  cass: CassChoice;
  claimed?: DateRange;
  filed?: DateRange;
}

export const INITIAL_FILTERS: ClaimedFilters = { search: "", enrichment: "all", exported: "all", cass: "all" };

export function filtersSet(filters: ClaimedFilters): boolean {
  return (
    filters.search !== "" ||
    filters.enrichment !== "all" ||
    filters.exported !== "all" ||
    filters.cass !== "all" ||
    Boolean(filters.claimed?.from) ||
    Boolean(filters.filed?.from)
  );
}

/** undefined for "all", else whether the choice is the one that means true. */
function flag(choice: string, yes: string): boolean | undefined {
  return choice === "all" ? undefined : choice === yes;
}

function day(date: Date | undefined): string | undefined {
  return date ? localDateText(date) : undefined;
}

export function filterObject(filters: ClaimedFilters): ClaimedLeadsFilter {
  const object: ClaimedLeadsFilter = {
    enriched: flag(filters.enrichment, "enriched"),
    exported: flag(filters.exported, "exported"),
    validated: flag(filters.cass, "validated"),
    claimedFrom: day(filters.claimed?.from),
    claimedTo: day(filters.claimed?.to),
    filingFrom: day(filters.filed?.from),
    filingTo: day(filters.filed?.to),
    search: filters.search || undefined,
  };
  for (const key of Object.keys(object) as (keyof ClaimedLeadsFilter)[]) {
    if (object[key] === undefined) delete object[key];
  }
  return object;
}

export type ClaimedSortKey = "filing_date";
export type ClaimedSort = ColumnSort<ClaimedSortKey>;

/** The page's rows in the order asked for; equal rows keep the server's order. */
export function sortRows(rows: readonly ClaimedLeadWithLead[], sort: ClaimedSort): readonly ClaimedLeadWithLead[] {
  if (!sort.column) return rows;
  const sign = sort.direction === "desc" ? -1 : 1;
  return [...rows].sort((a, b) => {
    const first = a.lead?.filing_date ?? "";
    const second = b.lead?.filing_date ?? "";
    // Rows without a date go last in either direction.
    if (!first || !second) return (first ? 0 : 1) - (second ? 0 : 1);
    return sign * first.localeCompare(second);
  });
}

/** "$1,234.56" from cents; "-" for none or 0. */
export function claimAmountText(cents: number | null | undefined): string {
  return cents ? formatCurrency(cents / 100) : "-";
}
