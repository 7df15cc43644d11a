// The hover box of the analytics charts: the item's label (else its series name), its value
// in the chart's format and, given a total above 0, its share of that total.

import { formatCount } from "../../../lib/format";
import { formatShare } from "../chartFormat";

interface TooltipItem {
  name?: unknown;
  value?: unknown;
  payload?: unknown;
}

export function ChartTooltip({
  active,
  payload,
  label,
  format = formatCount,
  total,
}: {
  active?: boolean;
  payload?: readonly TooltipItem[];
  label?: unknown;
  format?: (value: number) => string;
  total?: number;
}) {
  const item = payload?.[0];
  if (!active || !item) return null;
  const value = Number(item.value ?? 0);
  const title = label !== undefined && label !== "" ? String(label) : String(item.name ?? "");
  return (
    <div role="tooltip" className="rounded-lg border border-border bg-popover px-3 py-2 text-sm text-popover-foreground shadow-md">
      <div className="font-medium">{title}</div>
      <div className="text-muted-foreground tabular-nums">{format(value)}</div>
      {total !== undefined && total > 0 && <div className="text-xs text-muted-foreground">{formatShare(value, total)}</div>}
    </div>
  );
}
