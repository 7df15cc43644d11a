// An estimate of the time a long run still needs, from how fast its count has grown since it
// was first seen.

import { useRef } from "react";

interface Sample {
  at: number;
  done: number;
}

/** Seconds left at the pace from `first` to `last`; null until there is a pace to go by. */
export function secondsLeft(first: Sample, last: Sample, total: number): number | null {
  const done = last.done - first.done;
  const elapsed = (last.at - first.at) / 1000;
  if (done <= 0 || elapsed < 1 || last.done >= total) return null;
  return ((total - last.done) * elapsed) / done;
}

export function timeLeftText(seconds: number | null): string | null {
  if (seconds === null) return null;
  if (seconds < 10) return "A few seconds left";
  if (seconds < 60) return `About ${Math.max(10, Math.round(seconds / 5) * 5)} seconds left`;
  const minutes = Math.round(seconds / 60);
  if (minutes < 60) return `About ${minutes} minute${minutes === 1 ? "" : "s"} left`;
  return `About ${Math.floor(minutes / 60)} h ${minutes % 60} min left`;
}

/** The estimate for a count shown as `current` of `total`; a new total or a count going back starts afresh. */
export function useTimeLeft(current: number, total: number): number | null {
  const first = useRef<Sample & { total: number }>(null);
  const now = Date.now();
  const start = first.current;
  if (!start || start.total !== total || current < start.done) {
    first.current = { at: now, done: current, total };
    return null;
  }
  return secondsLeft(start, { at: now, done: current }, total);
}
