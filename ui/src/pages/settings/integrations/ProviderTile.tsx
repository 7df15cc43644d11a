// One provider's tile in a chooser: its tinted icon, name with marks, and a line under it.

import type { LucideIcon } from "lucide-react";
import type { ReactNode } from "react";
import { cn } from "../../../lib/cn";

export function ProviderTile({
  name,
  line,
  icon: Icon,
  iconClass,
  marks,
  highlighted = false,
  disabled = false,
  onClick,
}: {
  name: string;
  line: string;
  icon: LucideIcon;
  iconClass: string;
  marks?: ReactNode;
  highlighted?: boolean;
  disabled?: boolean;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      aria-label={name}
      disabled={disabled}
      onClick={onClick}
      className={cn(
        "flex items-center gap-3 rounded-xl border p-4 text-left",
        highlighted ? "border-blue-500 ring-1 ring-blue-500" : "border-border",
        disabled ? "cursor-not-allowed opacity-50" : "hover:bg-accent",
      )}
    >
      <span className={cn("flex h-10 w-10 shrink-0 items-center justify-center rounded-lg", iconClass)}>
        <Icon className="h-5 w-5" aria-hidden />
      </span>
      <span className="min-w-0 flex-1">
        <span className="flex items-center gap-2 font-medium">
          {name}
          {marks}
        </span>
        <span className="block text-sm text-muted-foreground">{line}</span>
      </span>
    </button>
  );
}
