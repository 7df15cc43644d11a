import { LoaderCircle } from "lucide-react";
import { cn } from "../lib/cn";

/** A circle that turns once a second. */
export function Spinner({ className }: { className?: string }) {
  return <LoaderCircle className={cn("animate-spin", className)} aria-hidden />;
}
