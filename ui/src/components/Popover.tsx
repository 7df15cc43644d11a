// A layer that floats under the element that opened it, as wide as that element. It
// closes on Escape and on a press outside both. Positioned fixed so that a scrolling, clipping
// panel cannot cut it off.

import { useEffect, useRef, useState, type ReactNode, type RefObject } from "react";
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
      style={box ? { left: box.left, top: box.bottom + 4, width: box.width } : undefined}
    >
      {children}
    </div>
  );
}
