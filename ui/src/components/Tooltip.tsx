// A label shown at once beside its element (to its right unless a side is given) while the pointer rests on it or it has
// the keyboard focus. A press hides it, so that it does not stay over what the press opens. The element keeps its own
// accessible name; the tooltip only shows it.

import { useState, type CSSProperties, type ReactNode } from "react";
import { cn } from "../lib/cn";
import { anchorBox, type AnchorBox } from "./anchor";

export type TooltipSide = "right" | "left" | "top" | "bottom";

function placement(box: AnchorBox, side: TooltipSide): { style: CSSProperties; shift: string } {
  const middle = box.left + box.width / 2;
  if (side === "top") return { style: { left: middle, top: box.top - 8 }, shift: "-translate-x-1/2 -translate-y-full" };
  if (side === "bottom") return { style: { left: middle, top: box.bottom + 8 }, shift: "-translate-x-1/2" };
  if (side === "left")
    return { style: { left: box.left - 8, top: box.top + box.height / 2 }, shift: "-translate-x-full -translate-y-1/2" };
  return { style: { left: box.right + 8, top: box.top + box.height / 2 }, shift: "-translate-y-1/2" };
}

function keyboardFocused(target: EventTarget): boolean {
  if (!(target instanceof Element)) return false;
  try {
    return target.matches(":focus-visible");
  } catch {
    return true; // a platform without the selector: show it as before
  }
}

export function Tooltip({
  label,
  children,
  className,
  side = "right",
}: {
  label: ReactNode;
  children: ReactNode;
  className?: string;
  side?: TooltipSide;
}) {
  const [box, setBox] = useState<AnchorBox | null>(null);
  const show = (event: { currentTarget: Element }) => setBox(anchorBox(event.currentTarget));
  const hide = () => setBox(null);
  // Focus that a press gave is no reason to show it again.
  const showOnKeyboardFocus = (event: { currentTarget: Element; target: EventTarget }) => {
    if (keyboardFocused(event.target)) show(event);
  };
  const place = box ? placement(box, side) : null;
  return (
    <div
      className={cn("relative", className)}
      onMouseEnter={show}
      onMouseLeave={hide}
      onMouseDown={hide}
      onFocus={showOnKeyboardFocus}
      onBlur={hide}
    >
      {children}
      {place && (
        <span
          role="tooltip"
          className={cn(
            "pointer-events-none fixed z-50 rounded-md bg-popover px-2.5 py-1 text-xs font-medium whitespace-nowrap text-popover-foreground shadow-md ring-1 ring-border",
            place.shift,
          )}
          style={place.style}
        >
          {label}
        </span>
      )}
    </div>
  );
}
