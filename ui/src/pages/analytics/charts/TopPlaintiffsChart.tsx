// "Top Plaintiffs": the plaintiffs filing most often in civil and landlord/tenant cases, as a
// doughnut with a legend of shares. The top ten of both types is in the bundle.

import { Cell, Pie, PieChart, Tooltip } from "recharts";
import { analyticsGetTopPlaintiffs } from "../../../api/commands";
import type { ChartDataPoint } from "../../../api/types";
import { Skeleton } from "../../../components/Skeleton";
import type { AnalyticsFilters } from "../analyticsFilters";
import { paletteColor } from "../chartColors";
import { formatShare } from "../chartFormat";
import { expectShape, isRecord, useStoredOptions, type StoredOptions } from "../storedOptions";
import { useChartSource, type ChartSource } from "../useChartSource";
import { ChartBox } from "./ChartBox";
import { OptionSelect } from "./ChartControls";
import { ChartFrame } from "./ChartFrame";
import { ChartTooltip } from "./ChartTooltip";

const HEIGHT = 350;
const CHART_HEIGHT = HEIGHT - 96;
const CASE_TYPES = [
  ["all", "All"],
  ["Civil", "Civil"],
  ["Landlord/Tenant", "Landlord/Tenant"],
] as const;
const LIMITS = [5, 10, 15, 20].map((n) => [n, `Top ${n}`] as const);

export interface TopPlaintiffsOptions {
  limit: number;
  caseType: string;
}

export const TOP_PLAINTIFFS_OPTIONS: StoredOptions<TopPlaintiffsOptions> = {
  key: "zizivido-analytics-top-plaintiffs",
  defaults: { limit: 10, caseType: "all" },
  read: (stored) => {
    expectShape(isRecord(stored), "an object");
    const { limit, caseType } = stored as Partial<Record<keyof TopPlaintiffsOptions, unknown>>;
    return { limit: typeof limit === "number" ? limit : 10, caseType: typeof caseType === "string" ? caseType : "all" };
  },
  loadWarning: "Failed to load top plaintiffs settings:",
  saveWarning: "Failed to save top plaintiffs settings:",
};

export function TopPlaintiffsChart({ filters, bundle }: { filters: AnalyticsFilters; bundle: ChartSource<ChartDataPoint[]> }) {
  const [options, setOptions] = useStoredOptions(TOP_PLAINTIFFS_OPTIONS);
  const { limit, caseType } = options;
  const source = useChartSource(limit === 10 && caseType === "all", bundle, {
    queryKey: ["analytics", "top-plaintiffs", filters, limit, caseType],
    queryFn: () => analyticsGetTopPlaintiffs(filters, limit, caseType === "all" ? undefined : caseType),
  });
  const points = source.data ?? [];
  const total = points.reduce((sum, point) => sum + point.value, 0);

  const controls = (
    <>
      <OptionSelect label="Plaintiff case type" value={caseType} options={CASE_TYPES} onChange={(t) => setOptions({ ...options, caseType: t })} />
      <OptionSelect label="Number of plaintiffs" value={limit} options={LIMITS} onChange={(n) => setOptions({ ...options, limit: n })} />
    </>
  );

  return (
    <ChartFrame
      title="Top Plaintiffs"
      height={HEIGHT}
      state={source}
      empty={points.length === 0}
      emptyMessage="No plaintiff data available"
      errorText="Failed to load data"
      placeholder={
        <div className="flex h-full items-center justify-center">
          <Skeleton className="aspect-square w-[280px] rounded-full" data-testid="chart-loading" />
        </div>
      }
      actions={controls}
    >
      <div className="flex h-full flex-col">
        <div style={{ height: CHART_HEIGHT }}>
          <ChartBox>
            {(width) => (
              <PieChart width={width} height={CHART_HEIGHT}>
                <Pie
                  data={points}
                  dataKey="value"
                  nameKey="label"
                  cx="50%"
                  cy="45%"
                  innerRadius={60}
                  outerRadius={100}
                  paddingAngle={2}
                  stroke="var(--background)"
                  strokeWidth={2}
                  isAnimationActive={false}
                >
                  {points.map((point, index) => (
                    <Cell key={`${index}-${point.label}`} fill={paletteColor(index)} />
                  ))}
                </Pie>
                <Tooltip content={(props) => <ChartTooltip {...props} total={total} />} />
              </PieChart>
            )}
          </ChartBox>
        </div>
        <ul aria-label="Plaintiff shares" className="max-h-20 overflow-y-auto text-xs">
          {points.map((point, index) => (
            <li key={`${index}-${point.label}`} className="flex items-center gap-1.5 py-0.5">
              <span className="h-2.5 w-2.5 shrink-0 rounded-full" style={{ backgroundColor: paletteColor(index) }} aria-hidden />
              <span className="max-w-[150px] truncate" title={point.label}>
                {point.label}
              </span>
              <span className="text-muted-foreground">({formatShare(point.value, total)})</span>
            </li>
          ))}
        </ul>
      </div>
    </ChartFrame>
  );
}
