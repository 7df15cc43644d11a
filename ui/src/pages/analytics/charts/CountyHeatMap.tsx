// "Pennsylvania Filing Heatmap": each county's filings as a shade of blue, darker the more it
// has, over the schematic of the counties. All case types together is in the bundle; one chosen
// type asks its own counts.

import { useState } from "react";
import { analyticsGetFilingsByCounty } from "../../../api/commands";
import type { ChartDataPoint } from "../../../api/types";
import { Skeleton } from "../../../components/Skeleton";
import { formatCount } from "../../../lib/format";
import { useTheme } from "../../../theme/ThemeProvider";
import type { AnalyticsFilters } from "../analyticsFilters";
import { COUNTY_SHAPES } from "../countyShapes";
import { expectShape, isRecord, useStoredOptions, type StoredOptions } from "../storedOptions";
import { useChartSource, type ChartSource } from "../useChartSource";
import { OptionSelect } from "./ChartControls";
import { ChartFrame } from "./ChartFrame";

const CASE_TYPES = [
  ["all", "All Case Types"],
  ...["Criminal", "Traffic", "Non-Traffic", "Civil", "Landlord/Tenant"].map((type) => [type, type] as const),
] as const;
const LEGEND_RATIOS = [0, 0.25, 0.5, 0.75, 1];

export interface HeatMapOptions {
  caseType: string;
}

export const HEATMAP_OPTIONS: StoredOptions<HeatMapOptions> = {
  key: "zizivido-analytics-heatmap",
  defaults: { caseType: "all" },
  read: (stored) => {
    expectShape(isRecord(stored) && typeof stored.caseType === "string", "a case type");
    return stored as unknown as HeatMapOptions;
  },
  loadWarning: "Failed to load heatmap settings:",
  saveWarning: "Failed to save heatmap settings:",
};

/**
 * The shade of a ratio from 0 to 1: on a light page from the lightest to the darkest blue; on a
 * dark page from a dim to a bright one, so that few filings do not glare white.
 */
export function heatShade(ratio: number, dark = false): string {
  if (dark) return `hsl(210, ${50 + 40 * ratio}%, ${18 + 42 * ratio}%)`;
  return `hsl(210, ${60 + 30 * ratio}%, ${95 - 55 * ratio}%)`;
}

/** Each county's fill: muted when no point is above 0, else its shade against the largest point. */
export function countyFills(points: readonly ChartDataPoint[], dark = false): Map<string, string> {
  const values = new Map(points.map((point) => [point.label, point.value]));
  const max = points.reduce((most, point) => Math.max(most, point.value), 0);
  return new Map(
    COUNTY_SHAPES.map(({ name }) => [name, max <= 0 ? "var(--muted)" : heatShade((values.get(name) ?? 0) / max, dark)]),
  );
}

interface Hover {
  name: string;
  value: number;
  x: number;
  y: number;
}

export function CountyHeatMap({ filters, bundle }: { filters: AnalyticsFilters; bundle: ChartSource<ChartDataPoint[]> }) {
  const [options, setOptions] = useStoredOptions(HEATMAP_OPTIONS);
  const { caseType } = options;
  const sent = { ...filters, case_types: [caseType] };
  const source = useChartSource(caseType === "all", bundle, {
    queryKey: ["analytics", "filings-by-county", sent],
    queryFn: () => analyticsGetFilingsByCounty(sent),
  });
  const points = source.data ?? [];
  const dark = useTheme().resolvedTheme === "dark";
  const fills = countyFills(points, dark);
  const values = new Map(points.map((point) => [point.label, point.value]));
  const [hover, setHover] = useState<Hover | null>(null);

  return (
    <ChartFrame
      title="Pennsylvania Filing Heatmap"
      height={400}
      state={source}
      empty={false}
      placeholder={<Skeleton className="h-[400px] w-full" data-testid="chart-loading" />}
      actions={
        <OptionSelect label="Heat map case type" value={caseType} options={CASE_TYPES} onChange={(t) => setOptions({ caseType: t })} />
      }
    >
      <div className="relative flex h-full items-center justify-center" onMouseLeave={() => setHover(null)}>
        <svg viewBox="0 0 740 360" role="img" aria-label="Filings by county" className="h-full max-h-[400px] min-h-[300px] w-full">
          {COUNTY_SHAPES.map(({ name, path }) => {
            const hovered = hover?.name === name;
            return (
              <path
                key={name}
                d={path}
                data-county={name}
                fill={fills.get(name)}
                stroke={hovered ? "var(--primary)" : "var(--border)"}
                strokeWidth={hovered ? 2 : 0.5}
                onMouseMove={(event) => {
                  const box = event.currentTarget.ownerSVGElement?.parentElement?.getBoundingClientRect();
                  setHover({
                    name,
                    value: values.get(name) ?? 0,
                    x: event.clientX - (box?.left ?? 0),
                    y: event.clientY - (box?.top ?? 0),
                  });
                }}
              />
            );
          })}
          {/* The hovered outline again on top, so that later neighbours do not cover it. */}
          {hover && (
            <path
              d={COUNTY_SHAPES.find((shape) => shape.name === hover.name)?.path}
              fill="none"
              stroke="var(--primary)"
              strokeWidth={2}
              pointerEvents="none"
            />
          )}
        </svg>
        {hover && (
          <div
            role="tooltip"
            className="pointer-events-none absolute z-10 rounded-lg border border-border bg-popover px-3 py-2 text-sm text-popover-foreground shadow-md"
            style={{ left: hover.x + 12, top: hover.y + 12 }}
          >
            <div className="font-medium">{`${hover.name} County`}</div>
            <div className="text-muted-foreground">{`${formatCount(hover.value)} filings`}</div>
          </div>
        )}
        <div className="absolute bottom-1 left-2 flex items-center gap-1 text-xs text-muted-foreground" aria-label="Heat map legend">
          <span>Less</span>
          {LEGEND_RATIOS.map((ratio) => (
            <span key={ratio} className="h-3 w-3 rounded-sm" style={{ backgroundColor: heatShade(ratio, dark) }} />
          ))}
          <span>More</span>
        </div>
      </div>
    </ChartFrame>
  );
}
