// The Lead Explorer's view of the lead filter: which case types bring which controls, the
// filter actually searched (with the claimed leads left out), the narrower filter of the
// contextual options and its cache key, the quick date ranges, amounts in cents, and the
// sorting of a page of leads.

import type { Lead, LeadFilter, LeadId } from "../../api/types";
import { localDateText } from "../../store/defaultFilter";

export const CASE_TYPES = ["Criminal", "Traffic", "Non-Traffic", "Civil", "Landlord Tenant"] as const;

const CRIMINAL_LIKE = new Set(["Criminal", "Traffic", "Non-Traffic"]);
const PARTY_BASED = new Set(["Civil", "Landlord Tenant"]);

export const isCriminalLike = (caseType: string | null | undefined) => CRIMINAL_LIKE.has(caseType ?? "");
export const isPartyBased = (caseType: string | null | undefined) => PARTY_BASED.has(caseType ?? "");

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

/** What the search sends: the working filter leaving out the claimed leads while they are hidden. */
export function effectiveFilter(
  filter: LeadFilter,
  hideClaimed: boolean,
  claimedLeadIds: readonly LeadId[] | undefined,
): LeadFilter {
  const exclude = hideClaimed && claimedLeadIds && claimedLeadIds.length > 0 ? [...claimedLeadIds] : [];
  return { ...filter, exclude_lead_ids: exclude };
}

/** What the contextual options are asked for: the working filter without the fields they offer. */
export function contextualFilter(filter: LeadFilter): LeadFilter {
  const rest: LeadFilter = { ...filter };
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

export type SortKey =
  | "docket_number"
  | "defendant_name"
  | "plaintiff"
  | "county"
  | "case_type"
  | "case_status"
  | "filing_date"
  | "primary_charge"
  | "claim_amount";

export type SortDirection = "asc" | "desc";

export interface SortState {
  column: SortKey | null;
  direction: SortDirection;
}

export const NO_SORT: SortState = { column: null, direction: "asc" };

/** None, then ascending, then descending, then none again; another column starts ascending. */
export function nextSort(sort: SortState, column: SortKey): SortState {
  if (sort.column !== column) return { column, direction: "asc" };
  return sort.direction === "asc" ? { column, direction: "desc" } : NO_SORT;
}

const lastFirst = (last: string | null | undefined, first: string | null | undefined) =>
  `${last ?? ""} ${first ?? ""}`.trim();

function sortValue(lead: Lead, column: SortKey): string | number {
  switch (column) {
    case "defendant_name":
      return lastFirst(lead.defendant_last_name, lead.defendant_first_name);
    case "plaintiff":
      return lastFirst(lead.plaintiff_last_name, lead.plaintiff_first_name);
    case "claim_amount":
      return lead.claim_amount ?? 0;
    default:
      return lead[column] ?? "";
  }
}

/** The page's rows in the chosen order; equal rows keep the server's order. */
export function sortLeads(leads: readonly Lead[], sort: SortState): Lead[] {
  const { column, direction } = sort;
  if (!column) return [...leads];
  const sign = direction === "asc" ? 1 : -1;
  return [...leads].sort((a, b) => {
    const x = sortValue(a, column);
    const y = sortValue(b, column);
    const order = typeof x === "number" && typeof y === "number" ? x - y : String(x).localeCompare(String(y));
    return sign * order;
  });
}
