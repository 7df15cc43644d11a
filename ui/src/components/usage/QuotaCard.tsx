import type { LucideIcon } from "lucide-react";
import { cn } from "../../lib/cn";
import { formatCount } from "../../lib/format";
import { CARD_BAR, CARD_TILE, type CardColor } from "./cardColors";
import { UsageBar } from "./UsageBar";
import { LEVEL_BAR, LEVEL_TEXT, usageLevel, usageShare } from "./usageLevel";

export interface QuotaCardProps {
  title: string;
  used: number | null | undefined;
  /** Null, missing or 0: no limit is shown. */
  limit: number | null | undefined;
  icon: LucideIcon;
  color: CardColor;
}

/** A count with, when the plan limits it, "used / limit" and a bar that turns amber and red. */
export function QuotaCard({ title, used, limit, icon: Icon, color }: QuotaCardProps) {
  const limited = typeof limit === "number" && limit !== 0;
  const share = usageShare(used, limit);
  const level = usageLevel(share);
  return (
    <div className="card p-6">
      <div className="flex items-start justify-between">
        <div className={`flex h-12 w-12 items-center justify-center rounded-lg ${CARD_TILE[color]}`}>
          <Icon className="h-6 w-6" aria-hidden />
        </div>
        {limited && (
          <span
            data-testid="quota-usage"
            className={cn(
              "text-sm font-medium tabular-nums",
              level === "normal" ? "text-muted-foreground" : LEVEL_TEXT[level],
            )}
          >
            {`${used ?? 0} / ${limit}`}
          </span>
        )}
      </div>
      <div className="mt-4 text-3xl font-bold tabular-nums">{formatCount(used)}</div>
      <div className="mt-1 text-sm text-muted-foreground">{title}</div>
      {limited && (
        <div className="mt-3">
          <UsageBar share={share} fillClass={level === "normal" ? CARD_BAR[color] : LEVEL_BAR[level]} />
        </div>
      )}
    </div>
  );
}
