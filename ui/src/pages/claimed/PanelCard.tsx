// A card of the claimed-lead detail: a title line (with marks at its right) over its content.

import type { ReactNode } from "react";
import { cn } from "../../lib/cn";

export function PanelCard({
  title,
  aside,
  className,
  children,
}: {
  title: ReactNode;
  aside?: ReactNode;
  className?: string;
  children: ReactNode;
}) {
  return (
    <section className={cn("card p-4", className)}>
      <div className="mb-2 flex items-center justify-between gap-2">
        <h3 className="text-sm font-semibold">{title}</h3>
        {aside && <div className="flex items-center gap-1">{aside}</div>}
      </div>
      {children}
    </section>
  );
}

/** An address of one or two lines. */
export function AddressText({ text }: { text: string }) {
  return <p className="text-sm whitespace-pre-line">{text}</p>;
}

export const BADGE_LOOK = {
  green: "bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-300",
  amber: "bg-amber-100 text-amber-800 dark:bg-amber-900/40 dark:text-amber-300",
  orange: "bg-orange-100 text-orange-800 dark:bg-orange-900/40 dark:text-orange-300",
  yellow: "bg-yellow-100 text-yellow-800 dark:bg-yellow-900/40 dark:text-yellow-300",
  red: "bg-red-100 text-red-800 dark:bg-red-900/40 dark:text-red-300",
  blue: "bg-blue-100 text-blue-800 dark:bg-blue-900/40 dark:text-blue-300",
  muted: "bg-muted text-muted-foreground",
} as const;

export function StateBadge({ look, children }: { look: keyof typeof BADGE_LOOK; children: ReactNode }) {
  return <span className={cn("badge", BADGE_LOOK[look])}>{children}</span>;
}
