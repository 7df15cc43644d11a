// A table row's (or a page's) selection box. Its press does not reach the row under it.

import { Square, SquareCheckBig } from "lucide-react";
import { cn } from "../lib/cn";

export function SelectBox({ checked, label, onClick }: { checked: boolean; label: string; onClick: () => void }) {
  const Icon = checked ? SquareCheckBig : Square;
  return (
    <button
      type="button"
      role="checkbox"
      aria-checked={checked}
      aria-label={label}
      onClick={(event) => {
        event.stopPropagation();
        onClick();
      }}
      className="flex items-center text-muted-foreground hover:text-foreground"
    >
      <Icon className={cn("h-4 w-4", checked && "text-blue-600 dark:text-blue-400")} aria-hidden />
    </button>
  );
}
