// Closing a floating layer (pop-over, menu) on Escape and on a press outside both the layer and
// the element that opened it. A press on the opener is left to the opener's own click, which
// toggles the layer. For use on the interface's single thread, like any React hook.

import { useEffect, useRef, type RefObject } from "react";

/** The ref to put on the layer; `onClose` runs on Escape or a press outside layer and `anchor`. */
export function useDismiss<T extends HTMLElement>(
  anchor: RefObject<HTMLElement | null>,
  onClose: () => void,
): RefObject<T | null> {
  const layer = useRef<T>(null);

  useEffect(() => {
    const onPress = (event: MouseEvent) => {
      const target = event.target as Node;
      if (layer.current?.contains(target) || anchor.current?.contains(target)) return;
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

  return layer;
}
