import { cn } from "../../lib/cn";
import { formatCount } from "../../lib/format";
import { UsageBar } from "./UsageBar";
import { LEVEL_BAR, LEVEL_TEXT, usageLevel, usageShare } from "./usageLevel";

export interface UsageRowProps {
  label: string;
  used: number | null | undefined;
  /**
   * undefined: the answer carrying the limit has not arrived; null: the plan sets no limit;
   * 0: the plan does not include it.
   */
  limit: number | null | undefined;
  format?: (value: number) => string;
}

/** One line of usage against a plan limit, with a bar under it when there is a limit. */
export function UsageRow({ label, used, limit, format = formatCount }: UsageRowProps) {
  return (
    <div className="space-y-1.5">
      <div className="flex items-center justify-between gap-4 text-sm">
        <span>{label}</span>
        <UsageText used={used} limit={limit} format={format} />
      </div>
      {typeof limit === "number" && limit !== 0 && (
        <UsageBar share={usageShare(used, limit)} fillClass={barClass(used, limit)} />
      )}
    </div>
  );
}

function barClass(used: number | null | undefined, limit: number): string {
  const level = usageLevel(usageShare(used, limit));
  return level === "normal" ? "bg-primary" : LEVEL_BAR[level];
}

function UsageText({ used, limit, format }: Required<Pick<UsageRowProps, "format">> & Omit<UsageRowProps, "label" | "format">) {
  if (limit === undefined) return <span className="text-muted-foreground">Not available</span>;
  // The use still counts without a limit: "Used: Unlimited" would say nothing of it.
  if (limit === null) return <span className="tabular-nums">{`${format(used ?? 0)} / Unlimited`}</span>;
  if (limit === 0) {
    return <span className="cursor-pointer text-primary hover:underline">Upgrade to access</span>;
  }
  const level = usageLevel(usageShare(used, limit));
  return (
    <span className={cn("font-medium tabular-nums", level === "normal" ? "text-foreground" : LEVEL_TEXT[level])}>
      {`${format(used ?? 0)} / ${format(limit)}`}
    </span>
  );
}
