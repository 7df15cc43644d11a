// A small menu that floats above the element that opened it, with labels, separators, items,
// radio items and submenus that open to the side. It closes on a choice, on Escape and on a
// press outside. Positioned fixed so that a narrow, clipping parent cannot cut it off.

import {
  createContext,
  useContext,
  useState,
  type ReactNode,
  type RefObject,
} from "react";
import { Check, ChevronRight, Circle, type LucideIcon } from "lucide-react";
import { cn } from "../../lib/cn";
import { anchorBox } from "../anchor";
import { useDismiss } from "../useDismiss";

const CloseMenu = createContext<() => void>(() => {});

const PANEL =
  "min-w-56 rounded-lg border border-border bg-popover p-1 text-sm text-popover-foreground shadow-lg";
const ITEM =
  "flex w-full items-center gap-2 rounded-md px-2 py-1.5 text-left outline-none hover:bg-accent focus-visible:bg-accent";

/**
 * The menu opened by `anchor`, growing upward from its top edge, aligned to its start (or, with
 * `align` "end", to its end, for openers at the right edge of the window).
 */
export function Menu({
  anchor,
  onClose,
  label,
  align = "start",
  children,
}: {
  anchor: RefObject<HTMLElement | null>;
  onClose: () => void;
  label: string;
  align?: "start" | "end";
  children: ReactNode;
}) {
  const panel = useDismiss<HTMLDivElement>(anchor, onClose);
  const [box] = useState(() => (anchor.current ? anchorBox(anchor.current) : null));

  return (
    <CloseMenu.Provider value={onClose}>
      <div
        ref={panel}
        role="menu"
        aria-label={label}
        className={cn("fixed z-50", PANEL)}
        style={
          box
            ? {
                ...(align === "end" ? { right: window.innerWidth - box.right } : { left: box.left }),
                bottom: window.innerHeight - box.top + 6,
              }
            : undefined
        }
      >
        {children}
      </div>
    </CloseMenu.Provider>
  );
}

export function MenuLabel({ children }: { children: ReactNode }) {
  return <div className="px-2 py-1.5 text-sm font-semibold">{children}</div>;
}

export function MenuSeparator() {
  return <div role="separator" className="-mx-1 my-1 h-px bg-border" />;
}

/** Every choice of a menu: it closes the menu, then runs `onSelect`. */
function MenuButton({
  role,
  checked,
  onSelect,
  className,
  children,
}: {
  role: "menuitem" | "menuitemcheckbox" | "menuitemradio";
  checked?: boolean;
  onSelect: () => void;
  className?: string;
  children: ReactNode;
}) {
  const close = useContext(CloseMenu);
  return (
    <button
      type="button"
      role={role}
      aria-checked={checked}
      className={cn(ITEM, className)}
      onClick={() => {
        close();
        onSelect();
      }}
    >
      {children}
    </button>
  );
}

export function MenuItem({
  icon: Icon,
  onSelect,
  className,
  children,
}: {
  icon?: LucideIcon;
  onSelect: () => void;
  className?: string;
  children: ReactNode;
}) {
  return (
    <MenuButton role="menuitem" onSelect={onSelect} className={className}>
      {Icon && <Icon className="h-4 w-4 shrink-0" aria-hidden />}
      <span className="flex-1 truncate">{children}</span>
    </MenuButton>
  );
}

interface ChoiceProps {
  checked: boolean;
  onSelect: () => void;
  children: ReactNode;
}

/** An item with a check mark when `checked`. */
export function MenuCheckItem({ checked, onSelect, children }: ChoiceProps) {
  return (
    <MenuButton role="menuitemcheckbox" checked={checked} onSelect={onSelect}>
      <span className="flex-1 truncate">{children}</span>
      {checked && <Check className="h-4 w-4 shrink-0" aria-hidden />}
    </MenuButton>
  );
}

/** One choice of a group; the chosen one carries a dot. */
export function MenuRadioItem({ checked, onSelect, children }: ChoiceProps) {
  return (
    <MenuButton role="menuitemradio" checked={checked} onSelect={onSelect}>
      <span className="flex h-4 w-4 shrink-0 items-center justify-center">
        {checked && <Circle className="h-2 w-2 fill-current" aria-hidden />}
      </span>
      <span className="flex-1">{children}</span>
    </MenuButton>
  );
}

/** An item that opens a further menu to its right, on hover, click or the right arrow key. */
export function SubMenu({
  icon: Icon,
  label,
  children,
}: {
  icon?: LucideIcon;
  label: string;
  children: ReactNode;
}) {
  const [open, setOpen] = useState(false);
  return (
    <div className="relative" onMouseEnter={() => setOpen(true)} onMouseLeave={() => setOpen(false)}>
      <button
        type="button"
        role="menuitem"
        aria-haspopup="menu"
        aria-expanded={open}
        className={cn(ITEM, open && "bg-accent")}
        onClick={() => setOpen((shown) => !shown)}
        onKeyDown={(event) => {
          if (event.key === "ArrowRight") setOpen(true);
          if (event.key === "ArrowLeft") setOpen(false);
        }}
      >
        {Icon && <Icon className="h-4 w-4 shrink-0" aria-hidden />}
        <span className="flex-1 truncate">{label}</span>
        <ChevronRight className="h-4 w-4 shrink-0 text-muted-foreground" aria-hidden />
      </button>
      {open && (
        // The padding bridges the gap, so the pointer can cross from the item to the submenu.
        <div className="absolute bottom-0 left-full z-50 pl-2">
          <div role="menu" aria-label={label} className={PANEL}>
            {children}
          </div>
        </div>
      )}
    </div>
  );
}
