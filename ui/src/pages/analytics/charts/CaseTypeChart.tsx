// "Filings by Case Type": the bundle's counts by case type as vertical bars, in the order received.

import { Bar, BarChart, CartesianGrid, Cell, Tooltip, XAxis, YAxis } from "recharts";
import type { ChartDataPoint } from "../../../api/types";
import { paletteColor } from "../chartColors";
import { formatAxisTick } from "../chartFormat";
import { ChartBox } from "./ChartBox";
import { ChartFrame, type ChartState } from "./ChartFrame";
import { ChartTooltip } from "./ChartTooltip";

const HEIGHT = 300;

export function CaseTypeChart({ data, state }: { data: ChartDataPoint[] | undefined; state: ChartState }) {
  const points = data ?? [];
  return (
    <ChartFrame title="Filings by Case Type" height={HEIGHT} state={state} empty={points.length === 0}>
      <ChartBox>
        {(width) => (
          <BarChart width={width} height={HEIGHT - 16} data={points} margin={{ top: 8, right: 8, bottom: 8, left: 0 }}>
            <CartesianGrid strokeDasharray="3 3" vertical={false} stroke="var(--border)" />
            <XAxis dataKey="label" angle={-45} textAnchor="end" interval={0} height={80} tick={{ fontSize: 12 }} />
            <YAxis tickFormatter={formatAxisTick} tick={{ fontSize: 12 }} />
            <Tooltip content={(props) => <ChartTooltip {...props} />} cursor={{ fill: "var(--accent)" }} />
            <Bar dataKey="value" radius={[4, 4, 0, 0]} isAnimationActive={false}>
              {points.map((point, index) => (
                <Cell key={point.label} fill={paletteColor(index)} />
              ))}
            </Bar>
          </BarChart>
        )}
      </ChartBox>
    </ChartFrame>
  );
}
