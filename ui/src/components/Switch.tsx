// An on/off switch named by the element with the id given.

import { cn } from "../lib/cn";

export function Switch({
  checked,
  labelledBy,
  disabled,
  onClick,
}: {
  checked: boolean;
  labelledBy: string;
  disabled?: boolean;
  onClick: () => void;
}) {
  return (
    <button
      type="button"
      role="switch"
      aria-checked={checked}
      aria-labelledby={labelledBy}
      disabled={disabled}
      onClick={onClick}
      className={cn(
        "relative inline-flex h-5 w-9 shrink-0 items-center rounded-full disabled:opacity-50",
        checked ? "bg-blue-600" : "bg-muted-foreground/30",
      )}
    >
      <span
        className={cn(
          "inline-block h-4 w-4 rounded-full bg-white shadow transition-transform",
          checked ? "translate-x-4.5" : "translate-x-0.5",
        )}
      />
    </button>
  );
}
