// A layer that floats under the element that opened it (over it when the window has no room
// below), as wide as that element. It closes on Escape and on a press outside both. Positioned fixed so that a scrolling, clipping
// panel cannot cut it off.

import { useEffect, useLayoutEffect, useRef, useState, type ReactNode, type RefObject } from "react";
import { cn } from "../lib/cn";
import { anchorBox } from "./anchor";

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
  const panel = useRef<HTMLDivElement>(null);
  const [box] = useState(() => (anchor.current ? anchorBox(anchor.current) : null));
  const [above, setAbove] = useState(false);

  useLayoutEffect(() => {
    const height = panel.current?.offsetHeight ?? 0;
    if (box && box.bottom + 4 + height > window.innerHeight && box.top - 4 - height >= 0) setAbove(true);
  }, [box]);

  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node;
      if (panel.current?.contains(target) || anchor.current?.contains(target)) return;
      onClose();
    };
    const onKey = (event: KeyboardEvent) => {
      if (event.key === "Escape") onClose();
    };
    document.addEventListener("mousedown", onPress);
    document.addEventListener("keydown", onKey);
    return () => {
      document.removeEventListener("mousedown", onPress);
      document.removeEventListener("keydown", onKey);
    };
  }, [anchor, onClose]);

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
