// "Filings Over Time": filings per day, week or month, in total or stacked by case type. Weekly
// by case type is what the bundle holds; other options ask their own series.

import { useId } from "react";
import { useQuery } from "@tanstack/react-query";
import { Area, AreaChart, CartesianGrid, Legend, Tooltip, XAxis, YAxis } from "recharts";
import { analyticsGetCaseTypes, analyticsGetFilingsOverTimeV2 } from "../../../api/commands";
import type { ChartDataPoint, Granularity, TimeSeriesPointV2 } from "../../../api/types";
import { Switch } from "../../../components/Switch";
import { cn } from "../../../lib/cn";
import type { AnalyticsFilters } from "../analyticsFilters";
import { caseTypeColor, PRIMARY_SERIES } from "../chartColors";
import { formatAxisTick } from "../chartFormat";
import { drawnSeries, filingsChartData, markPartWeeks, sortedTypes, type FilingsRow } from "../filingsRows";
import { expectShape, isRecord, isTextList, useStoredOptions, type StoredOptions } from "../storedOptions";
import { useChartSource, type ChartSource } from "../useChartSource";
import { ChartBox } from "./ChartBox";
import { CaseTypeChecklist, PanelButton } from "./ChartControls";
import { ChartFrame } from "./ChartFrame";
import { ChartTooltip } from "./ChartTooltip";

const HEIGHT = 350;

export interface FilingsOptions {
  granularity: Granularity;
  showByCaseType: boolean;
  selectedCaseTypes: string[];
}

const GRANULARITIES: [Granularity, string][] = [
  ["day", "Daily"],
  ["week", "Weekly"],
  ["month", "Monthly"],
];

export const FILINGS_OPTIONS: StoredOptions<FilingsOptions> = {
  key: "zizivido-analytics-filings-over-time",
  defaults: { granularity: "week", showByCaseType: true, selectedCaseTypes: [] },
  read: (stored) => {
    expectShape(isRecord(stored), "an object");
    const options = stored as unknown as FilingsOptions;
    expectShape(GRANULARITIES.some(([g]) => g === options.granularity), "a granularity");
    expectShape(typeof options.showByCaseType === "boolean" && isTextList(options.selectedCaseTypes), "the options");
    return options;
  },
  loadWarning: "Failed to load filings settings:",
  saveWarning: "Failed to save filings settings:",
};

export function FilingsOverTimeChart({
  filters,
  bundle,
  byType,
}: {
  filters: AnalyticsFilters;
  bundle: ChartSource<TimeSeriesPointV2[]>;
  /** The bundle's counts by case type, whose labels are the types to choose from. */
  byType: ChartDataPoint[] | undefined;
}) {
  const [options, setOptions] = useStoredOptions(FILINGS_OPTIONS);
  const { granularity, showByCaseType, selectedCaseTypes: selected } = options;
  const usesBundle = granularity === "week" && showByCaseType;
  const source = useChartSource(usesBundle, bundle, {
    queryKey: ["analytics", "filings-over-time-v2", filters, granularity, showByCaseType],
    queryFn: () => analyticsGetFilingsOverTimeV2(filters, granularity, showByCaseType),
  });
  const caseTypes = useQuery({
    queryKey: ["analytics", "case-types", filters],
    queryFn: () => analyticsGetCaseTypes(filters),
    enabled: !byType && !usesBundle && !bundle.loading,
  });
  const known = byType ? sortedTypes(byType.map((point) => point.label)) : (caseTypes.data ?? []);

  const charted = filingsChartData(source.data ?? [], granularity, showByCaseType, selected);
  const data = granularity === "week" ? { ...charted, rows: markPartWeeks(charted.rows, filters.date_from, filters.date_to) } : charted;
  const series = drawnSeries(data, showByCaseType, selected);
  // An id usable inside url(#...): React's own holds characters that a reference cannot.
  const fillId = `filings${useId().replace(/[^a-zA-Z0-9_-]/g, "")}`;

  const controls = (
    <>
      <div className="inline-flex rounded-lg border border-input p-0.5" role="group" aria-label="Granularity">
        {GRANULARITIES.map(([value, text]) => (
          <button
            key={value}
            type="button"
            aria-pressed={granularity === value}
            onClick={() => setOptions({ ...options, granularity: value })}
            className={cn(
              "rounded-md px-2.5 py-1 text-xs font-medium",
              granularity === value ? "bg-primary text-primary-foreground" : "text-muted-foreground hover:bg-accent",
            )}
          >
            {text}
          </button>
        ))}
      </div>
      <PanelButton text="Case Types" label="Case Types" on={showByCaseType}>
        <div className="space-y-3">
          <div className="flex items-center justify-between gap-2">
            <span id={`${fillId}-switch`}>Show by Case Type</span>
            <Switch
              checked={showByCaseType}
              labelledBy={`${fillId}-switch`}
              onClick={() => setOptions({ ...options, showByCaseType: !showByCaseType })}
            />
          </div>
          {showByCaseType && known.length > 0 && (
            <CaseTypeChecklist
              heading="Filter Types"
              types={known}
              selected={selected}
              onChange={(selectedCaseTypes) => setOptions({ ...options, selectedCaseTypes })}
            />
          )}
        </div>
      </PanelButton>
    </>
  );

  return (
    <ChartFrame
      title="Filings Over Time"
      height={HEIGHT}
      state={source}
      empty={data.rows.length === 0}
      emptyMessage="No filing data available"
      actions={controls}
    >
      <ChartBox>
        {(width) => (
          <AreaChart width={width} height={HEIGHT - 16} data={data.rows} margin={{ top: 8, right: 12, bottom: 8, left: 0 }}>
            <defs>
              {series.map((name, index) => (
                <linearGradient key={name} id={`${fillId}-${index}`} x1="0" y1="0" x2="0" y2="1">
                  <stop offset="0%" stopColor={seriesColor(name, showByCaseType)} stopOpacity={0.4} />
                  <stop offset="100%" stopColor={seriesColor(name, showByCaseType)} stopOpacity={0.05} />
                </linearGradient>
              ))}
            </defs>
            <CartesianGrid strokeDasharray="3 3" vertical={false} stroke="var(--border)" />
            <XAxis dataKey="label" angle={-45} textAnchor="end" height={60} tick={{ fontSize: 11 }} interval="preserveStartEnd" />
            <YAxis tickFormatter={formatAxisTick} tick={{ fontSize: 12 }} />
            <Tooltip content={(props) => <ChartTooltip {...props} />} />
            {showByCaseType && data.types.length > 1 && <Legend iconType="square" wrapperStyle={{ fontSize: 12 }} />}
            {series.map((name, index) => (
              <Area
                key={name}
                name={name}
                type="monotone"
                dataKey={(row: FilingsRow) => row.values[name] ?? 0}
                stackId={showByCaseType ? "types" : undefined}
                stroke={seriesColor(name, showByCaseType)}
                strokeWidth={2}
                fill={`url(#${fillId}-${index})`}
                isAnimationActive={false}
              />
            ))}
          </AreaChart>
        )}
      </ChartBox>
    </ChartFrame>
  );
}

function seriesColor(name: string, byCaseType: boolean): string {
  return byCaseType ? caseTypeColor(name) : PRIMARY_SERIES;
}
