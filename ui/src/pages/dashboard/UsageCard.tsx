// A dashboard card of one kind of usage: a coloured 40 px icon tile, a title and a subtitle over
// its lines.

import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { Skeleton } from "../../components/Skeleton";
import { cn } from "../../lib/cn";

export type TileColor = "blue" | "cyan" | "rose" | "violet" | "indigo" | "gray";

const TILE: Record<TileColor, string> = {
  blue: "bg-blue-100 text-blue-600 dark:bg-blue-950 dark:text-blue-400",
  cyan: "bg-cyan-100 text-cyan-600 dark:bg-cyan-950 dark:text-cyan-400",
  rose: "bg-rose-100 text-rose-600 dark:bg-rose-950 dark:text-rose-400",
  violet: "bg-violet-100 text-violet-600 dark:bg-violet-950 dark:text-violet-400",
  indigo: "bg-indigo-100 text-indigo-600 dark:bg-indigo-950 dark:text-indigo-400",
  gray: "bg-gray-100 text-gray-500 dark:bg-gray-800 dark:text-gray-400",
};

export function UsageCard({
  title,
  subtitle,
  icon: Icon,
  color,
  children,
}: {
  title: string;
  subtitle: string;
  icon: LucideIcon;
  color: TileColor;
  children: ReactNode;
}) {
  return (
    <section aria-label={title} className="card p-6">
      <div className="mb-4 flex items-center gap-3">
        <div className={cn("flex h-10 w-10 shrink-0 items-center justify-center rounded-lg", TILE[color])} data-color={color}>
          <Icon className="h-5 w-5" aria-hidden />
        </div>
        <div className="min-w-0">
          <h2 className="font-semibold">{title}</h2>
          <p className="text-sm text-muted-foreground">{subtitle}</p>
        </div>
      </div>
      <div className="space-y-4">{children}</div>
    </section>
  );
}

/** A label at the left and its value at the right, on one line. */
export function ValueLine({ label, value, small }: { label: string; value: ReactNode; small?: boolean }) {
  return (
    <div className={cn("flex items-center justify-between gap-4", small ? "text-xs text-muted-foreground" : "text-sm")}>
      <span className={small ? undefined : "text-muted-foreground"}>{label}</span>
      <span className="font-medium tabular-nums">{value}</span>
    </div>
  );
}

/** A card-sized pulsing block, standing in for a card whose data is loading. */
export function CardSkeleton({ label }: { label: string }) {
  return (
    <div className="card space-y-4 p-6" aria-busy="true" aria-label={label}>
      <div className="flex items-center gap-3">
        <Skeleton className="h-10 w-10 rounded-lg" />
        <div className="flex-1 space-y-2">
          <Skeleton className="h-4 w-1/3" />
          <Skeleton className="h-3 w-1/2" />
        </div>
      </div>
      <Skeleton className="h-2 w-full rounded-full" />
      <Skeleton className="h-3 w-2/3" />
    </div>
  );
}
