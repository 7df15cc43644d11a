// A ranked list as horizontal bars in the order received, coloured by position: "Top 10
// Counties" and "Top 10 Courts" (the bundle's first ten), and the bars of "Most Common Charges".

import type { ReactNode } from "react";
import { Bar, BarChart, CartesianGrid, Cell, Tooltip, XAxis, YAxis } from "recharts";
import type { ChartDataPoint } from "../../../api/types";
import { paletteColor } from "../chartColors";
import { formatAxisTick, truncateLabel } from "../chartFormat";
import { ChartBox } from "./ChartBox";
import { ChartFrame, type ChartState } from "./ChartFrame";
import { ChartTooltip } from "./ChartTooltip";

export interface HorizontalBarsLook {
  height: number;
  labelWidth: number;
  labelLength: number;
  labelSize?: number;
  /** One colour for every bar; by position when not given. */
  color?: string;
}

/** The bars alone, for a frame of the caller's. */
export function HorizontalBars({ points, look }: { points: ChartDataPoint[]; look: HorizontalBarsLook }) {
  return (
    <ChartBox>
      {(width) => (
        <BarChart width={width} height={look.height - 16} data={points} layout="vertical" margin={{ top: 4, right: 16, bottom: 4, left: 0 }}>
          <CartesianGrid strokeDasharray="3 3" horizontal={false} stroke="var(--border)" />
          <XAxis type="number" tickFormatter={formatAxisTick} tick={{ fontSize: 12 }} />
          <YAxis
            type="category"
            dataKey="label"
            width={look.labelWidth}
            interval={0}
            tick={{ fontSize: look.labelSize ?? 12 }}
            tickFormatter={(label: string) => truncateLabel(label, look.labelLength)}
          />
          <Tooltip content={(props) => <ChartTooltip {...props} />} cursor={{ fill: "var(--accent)" }} />
          <Bar dataKey="value" radius={[0, 4, 4, 0]} isAnimationActive={false} fill={look.color}>
            {!look.color && points.map((point, index) => <Cell key={`${index}-${point.label}`} fill={paletteColor(index)} />)}
          </Bar>
        </BarChart>
      )}
    </ChartBox>
  );
}

const TOP_TEN: HorizontalBarsLook = { height: 350, labelWidth: 150, labelLength: 25 };

function TopTenChart({ title, data, state }: { title: string; data: ChartDataPoint[] | undefined; state: ChartState }): ReactNode {
  const points = (data ?? []).slice(0, 10);
  return (
    <ChartFrame title={title} height={TOP_TEN.height} state={state} empty={points.length === 0}>
      <HorizontalBars points={points} look={TOP_TEN} />
    </ChartFrame>
  );
}

export const TopCountiesChart = (props: { data: ChartDataPoint[] | undefined; state: ChartState }) => (
  <TopTenChart title="Top 10 Counties" {...props} />
);
export const TopCourtsChart = (props: { data: ChartDataPoint[] | undefined; state: ChartState }) => (
  <TopTenChart title="Top 10 Courts" {...props} />
);
