// A button that opens a panel floating under it (a `Popover`), and closes it on a second press.

import { useRef, useState, type ReactNode } from "react";
import { Popover } from "./Popover";

export function PopoverButton({
  className,
  content,
  label,
  panelClassName,
  children,
}: {
  className: string;
  content: ReactNode;
  /** The panel's accessible name. */
  label: string;
  panelClassName?: string;
  /** The panel's content, given the function that closes it. */
  children: (close: () => void) => ReactNode;
}) {
  const button = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const close = () => setOpen(false);
  return (
    <div className="relative">
      <button ref={button} type="button" aria-expanded={open} onClick={() => setOpen((shown) => !shown)} className={className}>
        {content}
      </button>
      {open && (
        <Popover anchor={button} onClose={close} label={label} className={panelClassName}>
          {children(close)}
        </Popover>
      )}
    </div>
  );
}
