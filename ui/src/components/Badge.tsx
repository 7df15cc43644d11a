// Small rounded badges for case types, statuses, chips and marks.

import type { HTMLAttributes } from "react";
import { cn } from "../lib/cn";
import type { CaseStatusVariant, CaseTypeVariant } from "../lib/format";

export type BadgeVariant =
  | "default"
  | "secondary"
  | "destructive"
  | "outline"
  | CaseStatusVariant
  | CaseTypeVariant;

const VARIANTS: Record<BadgeVariant, string> = {
  default: "bg-primary text-primary-foreground",
  secondary: "bg-secondary text-secondary-foreground",
  destructive: "bg-destructive text-white",
  outline: "border border-border text-foreground",
  active: "bg-green-100 text-green-800 dark:bg-green-900/40 dark:text-green-300",
  closed: "bg-slate-100 text-slate-800 dark:bg-slate-800/60 dark:text-slate-300",
  inactive: "bg-yellow-100 text-yellow-800 dark:bg-yellow-900/40 dark:text-yellow-300",
  criminal: "bg-red-100 text-red-800 dark:bg-red-900/40 dark:text-red-300",
  civil: "bg-blue-100 text-blue-800 dark:bg-blue-900/40 dark:text-blue-300",
  traffic: "bg-orange-100 text-orange-800 dark:bg-orange-900/40 dark:text-orange-300",
  "non-traffic": "bg-purple-100 text-purple-800 dark:bg-purple-900/40 dark:text-purple-300",
  "landlord-tenant": "bg-teal-100 text-teal-800 dark:bg-teal-900/40 dark:text-teal-300",
};

export function Badge({
  variant = "default",
  className,
  ...props
}: HTMLAttributes<HTMLSpanElement> & { variant?: BadgeVariant }) {
  return <span className={cn("badge", VARIANTS[variant], className)} {...props} />;
}
