// The filings-over-time points turned into chart rows: one row per bucket, its label for the
// axis, and one value per series ("Total", or each case type).

import { format, isValid } from "date-fns";
import type { Granularity, TimeSeriesPointV2 } from "../../api/types";

export const TOTAL_SERIES = "Total";
export const UNKNOWN_TYPE = "Unknown";

export interface FilingsRow {
  date: string;
  label: string;
  values: Record<string, number>;
}

const DAY = /^(\d{4})-(\d{2})-(\d{2})$/;
const WEEK = /^(\d{4})-W(\d{2})$/;
const MONTH = /^(\d{4})-(\d{2})$/;

/** The local date, or undefined when the parts name no real day (2025-02-30). */
function calendarDay(year: number, month: number, day: number): Date | undefined {
  const date = new Date(year, month - 1, day);
  return isValid(date) && date.getMonth() === month - 1 && date.getDate() === day ? date : undefined;
}

/**
 * The Monday of ISO week `week` of `year`: week 1 is the week that holds 4 January, so
 * 2025-W01 begins on 30 December 2024 and 2021-W01 on 4 January 2021.
 */
export function isoWeekMonday(year: number, week: number): Date {
  const fourth = new Date(year, 0, 4);
  const sinceMonday = (fourth.getDay() + 6) % 7;
  return new Date(year, 0, 4 - sinceMonday + (week - 1) * 7);
}

function readLabel(date: string, granularity: Granularity): string | undefined {
  if (granularity === "day") {
    const m = DAY.exec(date);
    const day = m && calendarDay(Number(m[1]), Number(m[2]), Number(m[3]));
    return day ? format(day, "MMM d") : undefined;
  }
  if (granularity === "month") {
    const m = MONTH.exec(date);
    const month = m && calendarDay(Number(m[1]), Number(m[2]), 1);
    return month ? format(month, "MMM ''yy") : undefined;
  }
  const m = WEEK.exec(date);
  return m ? format(isoWeekMonday(Number(m[1]), Number(m[2])), "MMM d") : undefined;
}

/** "Jan 5" for a day or a week (its Monday), "Jan '25" for a month; any other text unchanged. */
export function bucketLabel(date: string, granularity: Granularity): string {
  return readLabel(date, granularity) ?? date;
}

export interface FilingsChartData {
  rows: FilingsRow[];
  /** Every case type met, in code-unit order; empty without the split by case type. */
  types: string[];
}

const byCodeUnits = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

/** Rows of the points; `selected` (when not empty) keeps only those case types' values. */
export function filingsChartData(
  points: readonly TimeSeriesPointV2[],
  granularity: Granularity,
  byCaseType: boolean,
  selected: readonly string[],
): FilingsChartData {
  if (!byCaseType) {
    return {
      rows: points.map((p) => ({ date: p.date, label: bucketLabel(p.date, granularity), values: { [TOTAL_SERIES]: p.value } })),
      types: [],
    };
  }
  const types = new Set<string>();
  const rows = new Map<string, FilingsRow>();
  for (const point of points) {
    const type = point.case_type || UNKNOWN_TYPE;
    types.add(type);
    if (selected.length > 0 && !selected.includes(type)) continue;
    let row = rows.get(point.date);
    if (!row) {
      row = { date: point.date, label: bucketLabel(point.date, granularity), values: {} };
      rows.set(point.date, row);
    }
    row.values[type] = (row.values[type] ?? 0) + point.value;
  }
  return {
    rows: [...rows.values()].sort((a, b) => byCodeUnits(a.date, b.date)),
    types: [...types].sort(byCodeUnits),
  };
}

/** The series drawn: "Total", or each listed type that is selected (all when none is). */
export function drawnSeries(data: FilingsChartData, byCaseType: boolean, selected: readonly string[]): string[] {
  if (!byCaseType) return data.rows.length > 0 ? [TOTAL_SERIES] : [];
  return data.types.filter((type) => selected.length === 0 || selected.includes(type));
}

export const sortedTypes = (labels: readonly string[]) => [...labels].sort(byCodeUnits);

export const PART_WEEK_MARK = " (part week)";

/**
 * Weekly rows whose week reaches past the date range ("yyyy-MM-dd" bounds, inclusive) count
 * only the days inside it: their labels say so, so a low first or last week is not read as a
 * drop in filings.
 */
export function markPartWeeks(rows: readonly FilingsRow[], dateFrom: string | null, dateTo: string | null): FilingsRow[] {
  const dayKey = (date: Date) => format(date, "yyyy-MM-dd");
  return rows.map((row) => {
    const m = WEEK.exec(row.date);
    if (!m) return row;
    const monday = isoWeekMonday(Number(m[1]), Number(m[2]));
    const sunday = new Date(monday.getFullYear(), monday.getMonth(), monday.getDate() + 6);
    const cut = (dateFrom !== null && dayKey(monday) < dateFrom) || (dateTo !== null && dayKey(sunday) > dateTo);
    return cut ? { ...row, label: row.label + PART_WEEK_MARK } : row;
  });
}
