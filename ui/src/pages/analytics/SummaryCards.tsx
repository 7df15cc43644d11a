// The six headline numbers of the bundle: filings this week, month and year, and the daily
// averages of the three largest case types.

import type { SummaryStats } from "../../api/types";
import { Skeleton } from "../../components/Skeleton";
import { formatCount } from "../../lib/format";
import { formatDailyAverage } from "./chartFormat";
import type { ChartState } from "./charts/ChartFrame";

const CARDS: [string, keyof SummaryStats, string, (value: number) => string][] = [
  ["Filed This Week", "cases_filed_this_week", "Past 7 days", formatCount],
  ["Filed This Month", "cases_filed_this_month", "Month to date", formatCount],
  ["Filed This Year", "cases_filed_this_year", "Year to date", formatCount],
  ["Avg Daily Criminal", "avg_daily_criminal", "Past 30 days", formatDailyAverage],
  ["Avg Daily Traffic", "avg_daily_traffic", "Past 30 days", formatDailyAverage],
  ["Avg Daily Civil", "avg_daily_civil", "Past 30 days", formatDailyAverage],
];

const GRID = "grid grid-cols-2 gap-4 md:grid-cols-3 xl:grid-cols-6";

export function SummaryCards({ summary, state }: { summary: SummaryStats | undefined; state: ChartState }) {
  if (state.loading)
    return (
      <div className={GRID} aria-label="Summary" aria-busy>
        {CARDS.map(([title]) => (
          <Skeleton key={title} className="h-[104px] rounded-xl" data-testid="summary-loading" />
        ))}
      </div>
    );
  if (state.error)
    return (
      <div role="alert" className="card p-6 text-sm text-red-600 dark:text-red-400">
        Failed to load summary statistics
      </div>
    );
  return (
    <div className={GRID} aria-label="Summary">
      {CARDS.map(([title, key, description, format]) => (
        <div key={key} className="card p-4" data-testid="summary-card">
          <div className="text-sm font-medium text-muted-foreground">{title}</div>
          <div className="mt-1 text-2xl font-bold tabular-nums">{format(summary?.[key] ?? 0)}</div>
          <div className="mt-1 text-xs text-muted-foreground">{description}</div>
        </div>
      ))}
    </div>
  );
}
