// How the developer console writes limits, dates and quota usage, and how a failed developer
// command is reported (to the console only: the page shows no error of its own).

import { errorText } from "../../api/bridge";
import { formatCount } from "../../lib/format";

/** A plan or quota limit: null (unlimited) as "∞", a number with grouping. */
export function limitText(limit: number | null | undefined): string {
  return limit === null || limit === undefined ? "∞" : formatCount(limit);
}

/** The locale's default numeric date ("1/5/2026"); a text that is no date stays as it is. */
export function numericDate(text: string | null | undefined): string {
  if (!text) return "-";
  const date = new Date(text);
  return Number.isNaN(date.getTime()) ? text : date.toLocaleDateString();
}

export type QuotaColor = "green" | "yellow" | "red";

/** Green without a limit or below 80 %, yellow from 80 %, red from 100 % of the limit. */
export function quotaColor(usage: number, limit: number | null | undefined): QuotaColor {
  if (limit === null || limit === undefined) return "green";
  if (usage >= limit) return "red";
  if (usage >= limit * 0.8) return "yellow";
  return "green";
}

export const QUOTA_TEXT: Record<QuotaColor, string> = {
  green: "text-green-600 dark:text-green-400",
  yellow: "text-yellow-600 dark:text-yellow-400",
  red: "text-red-600 dark:text-red-400",
};

/** The initial of a person: the first name's first letter, else the e-mail's, in upper case. */
export function initialOf(firstName: string | null | undefined, email: string | null | undefined): string {
  return ((firstName ?? "").trim().charAt(0) || (email ?? "").charAt(0)).toUpperCase();
}

/** Writes a developer command's failure to the console; the caller keeps what it had. */
export function logFailure(what: string) {
  return (reason: unknown) => console.error(`Failed to ${what}:`, errorText(reason));
}
