// Gives a chart the width its box is laid out at; where the platform cannot measure, a fixed one.

import { useRef, type ReactNode } from "react";
import { useElementWidth } from "../../../lib/useElementWidth";

const UNMEASURED_WIDTH = 600;

export function ChartBox({ children }: { children: (width: number) => ReactNode }) {
  const box = useRef<HTMLDivElement>(null);
  const measured = useElementWidth(box);
  const width = Number.isFinite(measured) ? measured : UNMEASURED_WIDTH;
  return (
    <div ref={box} className="h-full w-full min-w-0">
      {width > 0 && children(width)}
    </div>
  );
}
