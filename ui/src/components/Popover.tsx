// A layer that floats under the element that opened it (over it when the window has no room
// below), as wide as that element. It closes on Escape and on a press outside both. Positioned fixed so that a scrolling, clipping
// panel cannot cut it off.

import { useLayoutEffect, useState, type ReactNode, type RefObject } from "react";
import { cn } from "../lib/cn";
import { anchorBox } from "./anchor";
import { useDismiss } from "./useDismiss";

export function Popover({
  anchor,
  onClose,
  label,
  className,
  children,
}: {
  anchor: RefObject<HTMLElement | null>;
  onClose: () => void;
  label: string;
  className?: string;
  children: ReactNode;
}) {
  const panel = useDismiss<HTMLDivElement>(anchor, onClose);
  const [box] = useState(() => (anchor.current ? anchorBox(anchor.current) : null));
  const [above, setAbove] = useState(false);

  useLayoutEffect(() => {
    const height = panel.current?.offsetHeight ?? 0;
    if (box && box.bottom + 4 + height > window.innerHeight && box.top - 4 - height >= 0) setAbove(true);
  }, [box]);

  return (
    <div
      ref={panel}
      role="dialog"
      aria-label={label}
      className={cn(
        "fixed z-50 rounded-lg border border-border bg-popover text-sm text-popover-foreground shadow-lg",
        className,
      )}
      style={
        box
          ? above
            ? { left: box.left, bottom: window.innerHeight - box.top + 4, width: box.width }
            : { left: box.left, top: box.bottom + 4, width: box.width }
          : undefined
      }
    >
      {children}
    </div>
  );
}
