// How much of a plan limit is used, and the colour level that follows from it.

export type UsageLevel = "normal" | "warning" | "exceeded";

/** Percent of the limit used, at most 100; 0 when there is no positive limit to compare with. */
export function usageShare(used: number | null | undefined, limit: number | null | undefined): number {
  if (typeof limit !== "number" || limit === 0) return 0;
  return Math.min(((used ?? 0) / limit) * 100, 100);
}

export function usageLevel(share: number): UsageLevel {
  if (share >= 100) return "exceeded";
  if (share >= 80) return "warning";
  return "normal";
}

export const LEVEL_TEXT: Record<Exclude<UsageLevel, "normal">, string> = {
  warning: "text-amber-600 dark:text-amber-400",
  exceeded: "text-red-600 dark:text-red-400",
};

export const LEVEL_BAR: Record<Exclude<UsageLevel, "normal">, string> = {
  warning: "bg-amber-500",
  exceeded: "bg-red-500",
};
