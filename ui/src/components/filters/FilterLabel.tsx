import type { KeyboardEvent, ReactNode } from "react";

/** Enter or Space on a focused entry of a list chooses it, as a click does. */
export function onActivate(choose: () => void) {
  return (event: KeyboardEvent) => {
    if (event.key !== "Enter" && event.key !== " ") return;
    event.preventDefault();
    choose();
  };
}

/** A filter's label, with the number of chosen entries in parentheses while there are any. */
export function FilterLabel({ id, count = 0, children }: { id?: string; count?: number; children: ReactNode }) {
  return (
    <div id={id} className="mb-1.5 text-sm font-medium">
      {children}
      {count > 0 && <span className="ml-1 text-muted-foreground">({count})</span>}
    </div>
  );
}
