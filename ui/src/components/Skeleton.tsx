import type { HTMLAttributes } from "react";
import { cn } from "../lib/cn";

/** A pulsing placeholder block; the caller gives its size and shape. */
export function Skeleton({ className, ...props }: HTMLAttributes<HTMLDivElement>) {
  return <div className={cn("animate-pulse rounded-md bg-accent", className)} {...props} />;
}
