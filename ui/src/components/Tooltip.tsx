// A label shown at once to the right of its element while the pointer rests on it or it has
// the keyboard focus. The element keeps its own accessible name; the tooltip only shows it.

import { useState, type ReactNode } from "react";
import { cn } from "../lib/cn";
import { anchorBox, type AnchorBox } from "./anchor";

export function Tooltip({
  label,
  children,
  className,
}: {
  label: ReactNode;
  children: ReactNode;
  className?: string;
}) {
  const [box, setBox] = useState<AnchorBox | null>(null);
  const show = (event: { currentTarget: Element }) => setBox(anchorBox(event.currentTarget));
  const hide = () => setBox(null);
  return (
    <div
      className={cn("relative", className)}
      onMouseEnter={show}
      onMouseLeave={hide}
      onFocus={show}
      onBlur={hide}
    >
      {children}
      {box && (
        <span
          role="tooltip"
          className="pointer-events-none fixed z-50 -translate-y-1/2 rounded-md bg-popover px-2.5 py-1 text-xs font-medium whitespace-nowrap text-popover-foreground shadow-md ring-1 ring-border"
          style={{ left: box.right + 8, top: box.top + box.height / 2 }}
        >
          {label}
        </span>
      )}
    </div>
  );
}
