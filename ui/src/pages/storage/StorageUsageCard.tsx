// The storage quota of the tenant as a bar: red from 90 %, yellow from 80 %.

import type { StorageQuotaResponse } from "../../api/types";
import { UsageBar } from "../../components/usage/UsageBar";
import { cn } from "../../lib/cn";

function level(percent: number): { bar: string; text: string } {
  if (percent >= 90) return { bar: "bg-red-500", text: "text-red-600" };
  if (percent >= 80) return { bar: "bg-yellow-500", text: "text-yellow-600" };
  return { bar: "bg-primary", text: "text-muted-foreground" };
}

export function StorageUsageCard({ quota }: { quota: StorageQuotaResponse }) {
  const percent = quota.usage_percent;
  const look = level(percent);
  return (
    <section aria-label="Storage Usage" className="card space-y-3 p-5">
      <h2 className="text-sm font-semibold">Storage Usage</h2>
      <div className="flex items-baseline justify-between text-sm">
        <span>{`${quota.used_formatted} of ${quota.max_formatted} used`}</span>
        <span data-testid="usage-percent" className={cn("font-medium", look.text)}>{`${percent}%`}</span>
      </div>
      <UsageBar share={Math.min(percent, 100)} fillClass={look.bar} />
      <p className="text-xs text-muted-foreground">{`${quota.remaining_formatted} remaining`}</p>
    </section>
  );
}
