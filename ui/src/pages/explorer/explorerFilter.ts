// The Lead Explorer's view of the lead filter: which case types bring which controls, the
// filter actually searched (with the claimed leads left out), the narrower filter of the
// contextual options and its cache key, the quick date ranges, amounts in cents, and the
// sort that the search asks for.

import type { LeadFilter, LeadId } from "../../api/types";
import { caseTypeKey } from "../../lib/format";
import { localDateText } from "../../store/defaultFilter";
import { nextSort, type ColumnSort, type SortDirection } from "../../components/SortableColumnHeader";

// Written as the court records write them; "Landlord Tenant" is taken as the same type.
export const CASE_TYPES = ["Criminal", "Traffic", "Non-Traffic", "Civil", "Landlord/Tenant"] as const;

const CRIMINAL_LIKE = new Set(["criminal", "traffic", "non-traffic"]);
const PARTY_BASED = new Set(["civil", "landlord tenant"]);

export const isCriminalLike = (caseType: string | null | undefined) => CRIMINAL_LIKE.has(caseTypeKey(caseType));
export const isPartyBased = (caseType: string | null | undefined) => PARTY_BASED.has(caseTypeKey(caseType));
export const isCivil = (caseType: string | null | undefined) => caseTypeKey(caseType) === "civil";

/** The case type the controls show: the first of the filter's, else "Criminal". */
export function chosenCaseType(filter: LeadFilter): string {
  return filter.case_types?.[0] ?? "Criminal";
}

/** The fields a new case type sets: itself alone, with the type-bound filters emptied. */
export function caseTypeChange(caseType: string): Partial<LeadFilter> {
  return {
    case_types: [caseType],
    statutes: [],
    charge_grades: [],
    plaintiff_names: [],
    arresting_agencies: [],
    townships: [],
    claim_amount_min: undefined,
    claim_amount_max: undefined,
  };
}

/** A case type as the court records write it ("Landlord Tenant" becomes "Landlord/Tenant"). */
export function recordCaseType(caseType: string): string {
  return CASE_TYPES.find((known) => caseTypeKey(known) === caseTypeKey(caseType)) ?? caseType;
}

/**
 * What the search sends: the working filter with its case types as the records write them,
 * leaving out the claimed leads while they are hidden.
 */
export function effectiveFilter(
  filter: LeadFilter,
  hideClaimed: boolean,
  claimedLeadIds: readonly LeadId[] | undefined,
): LeadFilter {
  const exclude = hideClaimed && claimedLeadIds && claimedLeadIds.length > 0 ? [...claimedLeadIds] : [];
  const searched: LeadFilter = { ...filter, exclude_lead_ids: exclude };
  if (filter.case_types) searched.case_types = filter.case_types.map(recordCaseType);
  return searched;
}

/** What the contextual options are asked for: the working filter without the fields they offer. */
export function contextualFilter(filter: LeadFilter): LeadFilter {
  const rest: LeadFilter = { ...filter };
  if (filter.case_types) rest.case_types = filter.case_types.map(recordCaseType);
  delete rest.statutes;
  delete rest.arresting_agencies;
  delete rest.townships;
  delete rest.exclude_lead_ids;
  return rest;
}

/** The fields whose change fetches the contextual options again, as one text. */
export function contextualKey(filter: LeadFilter): string {
  return JSON.stringify({
    case_types: filter.case_types,
    counties: filter.counties,
    case_statuses: filter.case_statuses,
    filing_date_from: filter.filing_date_from,
    filing_date_to: filter.filing_date_to,
    courts: filter.courts,
    charge_grades: filter.charge_grades,
  });
}

/** Filed from `days` days before today up to today, in local calendar dates. */
export function lastDays(days: number, now: Date = new Date()): Partial<LeadFilter> {
  const from = new Date(now.getFullYear(), now.getMonth(), now.getDate() - days);
  return { filing_date_from: localDateText(from), filing_date_to: localDateText(now) };
}

export const ALL_TIME: Partial<LeadFilter> = { filing_date_from: undefined, filing_date_to: undefined };

/**
 * Dollars typed into an amount field as cents, exact to the digits typed (12.345 gives 1234.5,
 * not 1234.4999...); undefined for a text that holds no number.
 */
export function centsFromText(text: string): number | undefined {
  const dollars = parseFloat(text);
  if (!Number.isFinite(dollars)) return undefined;
  return parseFloat((dollars * 100).toPrecision(15));
}

/** An amount in cents as the dollars an amount field shows; empty for none or 0. */
export function dollarsText(cents: number | null | undefined): string {
  if (!cents) return "";
  return String(parseFloat((cents / 100).toPrecision(15)));
}

/** The columns that the search can order by: the keys of get_leads' sort table. */
export type SortKey = "county" | "case_type" | "filing_date" | "claim_amount";

export type SortState = ColumnSort<SortKey>;

export const NO_SORT: SortState = { column: null, direction: "asc" };

export { nextSort };

/** The sort arguments of get_leads; none for the server's own order (newest filing first). */
export function sortArguments(sort: SortState): { sortBy?: SortKey; sortOrder?: SortDirection } {
  return sort.column ? { sortBy: sort.column, sortOrder: sort.direction } : {};
}

export const QUICK_RANGES = [3, 7, 30] as const;

/** The quick range ("Last 7 Days") that the filing dates are, or null when they are none. */
export function quickRangeOf(filter: LeadFilter, now: Date = new Date()): number | null {
  for (const days of QUICK_RANGES) {
    const range = lastDays(days, now);
    if (filter.filing_date_from === range.filing_date_from && filter.filing_date_to === range.filing_date_to) return days;
  }
  return null;
}
