// Shared formatting of numbers, dates, amounts and names for display. Every function accepts a
// missing value.

const KB = 1024;
const MB = 1024 * 1024;
const GB = 1024 * 1024 * 1024;

export function formatBytes(bytes: number | null | undefined): string {
  const n = bytes ?? 0;
  if (n >= GB) return `${(n / GB).toFixed(1)} GB`;
  if (n >= MB) return `${(n / MB).toFixed(1)} MB`;
  if (n >= KB) return `${(n / KB).toFixed(1)} KB`;
  return `${n} B`;
}

const COUNT_FORMAT = new Intl.NumberFormat("en-US");

/** A count with thousands grouping (1,234). */
export function formatCount(value: number | null | undefined): string {
  return COUNT_FORMAT.format(value ?? 0);
}

/** A grouped count and its noun, with a plural "s" unless the count is exactly 1 ("1 lead", "2 leads"). */
export function countOf(value: number | null | undefined, noun: string): string {
  return `${formatCount(value)} ${noun}${value === 1 ? "" : "s"}`;
}

const DATE_FORMAT = new Intl.DateTimeFormat("en-US", {
  month: "short",
  day: "numeric",
  year: "numeric",
});

const DATE_TIME_FORMAT = new Intl.DateTimeFormat("en-US", {
  month: "short",
  day: "numeric",
  year: "numeric",
  hour: "numeric",
  minute: "2-digit",
});

const CALENDAR_DAY = /^(\d{4})-(\d{2})-(\d{2})$/;

// Newer ICU data puts a narrow no-break space before AM/PM; show a plain one everywhere.
function plainSpaces(text: string): string {
  return text.replace(/[\u202f\u00a0]/g, " ");
}

/** "Jan 5, 2026". A bare "YYYY-MM-DD" is that calendar day wherever the machine is. */
export function formatDate(text: string | null | undefined): string {
  if (!text) return "-";
  const day = CALENDAR_DAY.exec(text);
  const date = day ? new Date(Number(day[1]), Number(day[2]) - 1, Number(day[3])) : new Date(text);
  if (Number.isNaN(date.getTime())) return text;
  return plainSpaces(DATE_FORMAT.format(date));
}

/** "Jan 5, 2026, 3:07 PM" in local time. */
export function formatDateTime(text: string | null | undefined): string {
  if (!text) return "-";
  const date = new Date(text);
  if (Number.isNaN(date.getTime())) return text;
  return plainSpaces(DATE_TIME_FORMAT.format(date));
}

const CURRENCY_FORMAT = new Intl.NumberFormat("en-US", { style: "currency", currency: "USD" });

/** An amount in dollars as "$1,234.50". */
export function formatCurrency(dollars: number | null | undefined): string {
  if (dollars === null || dollars === undefined) return "-";
  return CURRENCY_FORMAT.format(dollars);
}

/** The non-empty parts joined by one blank, or "-" when none is left. */
export function formatPersonName(...parts: (string | null | undefined)[]): string {
  const name = parts
    .map((part) => part?.trim())
    .filter((part): part is string => Boolean(part))
    .join(" ");
  return name || "-";
}

export type CaseStatusVariant = "active" | "closed" | "inactive" | "secondary";
export type CaseTypeVariant =
  | "criminal"
  | "civil"
  | "traffic"
  | "non-traffic"
  | "landlord-tenant"
  | "secondary";

const CASE_STATUS_VARIANTS = new Map<string, CaseStatusVariant>([
  ["active", "active"],
  ["closed", "closed"],
  ["inactive", "inactive"],
]);

const CASE_TYPE_VARIANTS = new Map<string, CaseTypeVariant>([
  ["criminal", "criminal"],
  ["civil", "civil"],
  ["traffic", "traffic"],
  ["non-traffic", "non-traffic"],
  ["landlord tenant", "landlord-tenant"],
]);

/**
 * A case type in one spelling for comparisons: lower case, with "Landlord/Tenant" (the court
 * records' form) and "Landlord Tenant" the same.
 */
export function caseTypeKey(caseType: string | null | undefined): string {
  return (caseType ?? "").trim().toLowerCase().replace(/\s*\/\s*|\s+/g, " ");
}

export function caseStatusVariant(status: string | null | undefined): CaseStatusVariant {
  return CASE_STATUS_VARIANTS.get((status ?? "").toLowerCase()) ?? "secondary";
}

export function caseTypeVariant(caseType: string | null | undefined): CaseTypeVariant {
  return CASE_TYPE_VARIANTS.get(caseTypeKey(caseType)) ?? "secondary";
}

const GRADE_CLASSES = new Map<string, string>([
  ["F", "bg-red-100 text-red-800"],
  ["M", "bg-orange-100 text-orange-800"],
  ["S", "bg-yellow-100 text-yellow-800"],
]);

/** Colours of a charge-grade chip, by the grade's first letter: felony, misdemeanour, summary. */
export function chargeGradeClass(grade: string | null | undefined): string {
  return GRADE_CLASSES.get((grade ?? "").charAt(0).toUpperCase()) ?? "bg-muted text-muted-foreground";
}
