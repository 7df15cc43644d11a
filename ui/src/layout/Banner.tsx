// A coloured band over the page with an icon, a message, one action and a dismiss button; the
// update and invitation banners are drawn with it.

import { ChevronRight, X, type LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { cn } from "../lib/cn";

export function Banner({
  label,
  icon: Icon,
  look,
  actionLook,
  action,
  onAction,
  onDismiss,
  children,
}: {
  label?: string;
  icon: LucideIcon;
  /** The band's gradient. */
  look: string;
  /** The action button's text and hover colours. */
  actionLook: string;
  action: string;
  onAction: () => void;
  onDismiss: () => void;
  children: ReactNode;
}) {
  return (
    <div role="status" aria-label={label} className={cn("flex items-center gap-3 px-6 py-3 text-sm text-white shadow-sm", look)}>
      <span className="flex h-8 w-8 shrink-0 items-center justify-center rounded-full bg-white/20">
        <Icon className="h-4 w-4" aria-hidden />
      </span>
      <p className="min-w-0 flex-1">{children}</p>
      <button
        type="button"
        onClick={onAction}
        className={cn("inline-flex shrink-0 items-center gap-1 rounded-lg bg-white px-3 py-1.5 text-sm font-medium", actionLook)}
      >
        {action}
        <ChevronRight className="h-4 w-4" aria-hidden />
      </button>
      <button
        type="button"
        aria-label="Dismiss"
        onClick={onDismiss}
        className="flex h-7 w-7 shrink-0 items-center justify-center rounded-full hover:bg-white/20"
      >
        <X className="h-4 w-4" aria-hidden />
      </button>
    </div>
  );
}
