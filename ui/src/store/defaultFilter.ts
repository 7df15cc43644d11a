// The lead filter the Lead Explorer starts from, fixed once when the interface starts.

import type { LeadFilter } from "../api/types";

/** The local calendar date of `date` as "YYYY-MM-DD". */
export function localDateText(date: Date): string {
  const month = String(date.getMonth() + 1).padStart(2, "0");
  const day = String(date.getDate()).padStart(2, "0");
  return `${date.getFullYear()}-${month}-${day}`;
}

/** The default filter as of `now`: criminal, active, filed in the last 3 local days. */
export function buildDefaultFilter(now: Date = new Date()): LeadFilter {
  const from = new Date(now.getFullYear(), now.getMonth(), now.getDate() - 3);
  return {
    counties: [],
    case_types: ["Criminal"],
    case_statuses: ["Active"],
    filing_date_from: localDateText(from),
    filing_date_to: localDateText(now),
    plaintiff_names: [],
    statutes: [],
    charge_grades: [],
    exclude_lead_ids: [],
    arresting_agencies: [],
    townships: [],
    courts: [],
  };
}

function deepFreeze<T extends object>(value: T): T {
  for (const item of Object.values(value)) {
    if (item && typeof item === "object") deepFreeze(item);
  }
  return Object.freeze(value);
}

/** Shared by every reset, so it must never be changed in place. */
export const DEFAULT_FILTER: LeadFilter = deepFreeze(buildDefaultFilter());
