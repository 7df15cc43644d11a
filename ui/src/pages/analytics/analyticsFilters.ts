// The Analytics page's filter record: its default (the previous calendar month, local time),
// whether it differs from that default, and its place in local storage.

import type { AnalyticsFilterRequest } from "../../api/types";
import { localDateText } from "../../store/defaultFilter";
import { expectShape, isRecord, isTextList, type StoredOptions } from "./storedOptions";

export interface AnalyticsFilters extends AnalyticsFilterRequest {
  date_from: string | null;
  date_to: string | null;
  counties: string[] | null;
  case_types: string[] | null;
  courts: string[] | null;
}

/** The first and last day of the calendar month before the one `now` lies in. */
export function defaultAnalyticsFilters(now: Date = new Date()): AnalyticsFilters {
  const first = new Date(now.getFullYear(), now.getMonth() - 1, 1);
  const last = new Date(now.getFullYear(), now.getMonth(), 0);
  return {
    date_from: localDateText(first),
    date_to: localDateText(last),
    counties: null,
    case_types: null,
    courts: null,
  };
}

/** Active while a date differs from the default of `now` or any list is set. */
export function filtersActive(filters: AnalyticsFilters, now: Date = new Date()): boolean {
  const defaults = defaultAnalyticsFilters(now);
  return (
    filters.date_from !== defaults.date_from ||
    filters.date_to !== defaults.date_to ||
    filters.counties !== null ||
    filters.case_types !== null ||
    filters.courts !== null
  );
}

const textOrNull = (value: unknown) => value === null || typeof value === "string";
const listOrNull = (value: unknown) => value === null || isTextList(value);

/** The stored fields laid over the defaults of the moment the page opens. */
export function analyticsFilterStorage(now: Date = new Date()): StoredOptions<AnalyticsFilters> {
  const defaults = defaultAnalyticsFilters(now);
  return {
    key: "zizivido-analytics-filters",
    defaults,
    read: (stored) => {
      expectShape(isRecord(stored), "an object");
      const filters = { ...defaults, ...(stored as Partial<AnalyticsFilters>) };
      expectShape(textOrNull(filters.date_from) && textOrNull(filters.date_to), "dates as text");
      expectShape(listOrNull(filters.counties) && listOrNull(filters.case_types) && listOrNull(filters.courts), "lists of text");
      return filters;
    },
    loadWarning: "Failed to load analytics filters from localStorage:",
    saveWarning: "Failed to save analytics filters to localStorage:",
  };
}
