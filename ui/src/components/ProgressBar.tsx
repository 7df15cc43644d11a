// The bar of a long run with its estimate of the time left.

import { cn } from "../lib/cn";
import { timeLeftText, useTimeLeft } from "../lib/timeLeft";

/** The whole-number percentage of `current` in `total`, 0 while the total is 0. */
export function percentOf(current: number, total: number): number {
  return total > 0 ? Math.round((current * 100) / total) : 0;
}

export function ProgressBar({
  current,
  total,
  fillClass,
  label,
}: {
  current: number;
  total: number;
  fillClass: string;
  label: string;
}) {
  return (
    <div
      role="progressbar"
      aria-label={label}
      aria-valuemin={0}
      aria-valuemax={total}
      aria-valuenow={current}
      className="h-2 w-full overflow-hidden rounded-full bg-muted"
    >
      <div
        className={cn("h-full rounded-full transition-all duration-300", fillClass)}
        style={{ width: `${Math.min(100, percentOf(current, total))}%` }}
      />
    </div>
  );
}

/** "About 3 minutes left" once the run has a pace; nothing before. */
export function TimeLeft({ current, total }: { current: number; total: number }) {
  const text = timeLeftText(useTimeLeft(current, total));
  return text ? (
    <p className="text-xs text-muted-foreground" data-testid="time-left">
      {text}
    </p>
  ) : null;
}
