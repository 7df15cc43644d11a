// Number, share and label formats of the analytics charts.

import { formatCount } from "../../lib/format";

/** Axis ticks: 1.2M, 15K, 950. */
export function formatAxisTick(value: number): string {
  if (value >= 1_000_000) return `${(value / 1_000_000).toFixed(1)}M`;
  if (value >= 1_000) return `${(value / 1_000).toFixed(0)}K`;
  return String(value);
}

/** A daily average: one decimal below 1 (0.4), else a grouped whole number (1,235). */
export function formatDailyAverage(value: number | null | undefined): string {
  const n = value ?? 0;
  return n < 1 ? n.toFixed(1) : formatCount(Math.round(n));
}

/** The value's share of the total with one decimal ("12.5%"); "0%" when the total is 0. */
export function formatShare(value: number, total: number): string {
  if (total === 0) return "0%";
  return `${((value / total) * 100).toFixed(1)}%`;
}

/** The text cut to `max` characters: its first max - 3 and "...". */
export function truncateLabel(text: string, max: number): string {
  return text.length > max ? `${text.slice(0, max - 3)}...` : text;
}
