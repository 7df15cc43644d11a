// A date chosen on a one-month calendar, kept as the local calendar date "yyyy-MM-dd" and
// shown in the long form ("January 5th, 2025").

import { useRef, useState, type CSSProperties } from "react";
import { CalendarIcon } from "lucide-react";
import { format, parse, isValid } from "date-fns";
import { DayPicker } from "react-day-picker";
import "react-day-picker/style.css";
import { cn } from "../../lib/cn";
import { Popover } from "../Popover";

export const DATE_KEY_FORMAT = "yyyy-MM-dd";

/** The local calendar day of a "yyyy-MM-dd" text, or undefined when it is none. */
export function parseDateKey(text: string | null | undefined): Date | undefined {
  if (!text) return undefined;
  const date = parse(text, DATE_KEY_FORMAT, new Date());
  return isValid(date) ? date : undefined;
}

// The calendar in the interface's own colours, a little smaller than the library's default.
const CALENDAR_LOOK = {
  "--rdp-accent-color": "var(--primary)",
  "--rdp-accent-background-color": "var(--accent)",
  "--rdp-day-height": "36px",
  "--rdp-day-width": "36px",
  "--rdp-day_button-height": "34px",
  "--rdp-day_button-width": "34px",
} as CSSProperties;

export function DatePicker({
  value,
  onChange,
  placeholder,
  label,
}: {
  value: string | null | undefined;
  onChange: (date: string) => void;
  placeholder: string;
  /** The button's accessible name; the placeholder when none is given. */
  label?: string;
}) {
  const button = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const date = parseDateKey(value);

  return (
    <div>
      <button
        ref={button}
        type="button"
        aria-label={label ?? placeholder}
        aria-expanded={open}
        onClick={() => setOpen((shown) => !shown)}
        className="input flex items-center gap-2 text-left"
      >
        <CalendarIcon className="h-4 w-4 shrink-0 opacity-60" aria-hidden />
        <span className={cn("truncate", !date && "text-muted-foreground")}>
          {date ? format(date, "PPP") : placeholder}
        </span>
      </button>
      {open && (
        <Popover anchor={button} onClose={() => setOpen(false)} label={label ?? placeholder} className="w-auto! p-2">
          <DayPicker
            mode="single"
            selected={date}
            defaultMonth={date}
            onSelect={(day) => {
              if (day) onChange(format(day, DATE_KEY_FORMAT));
              setOpen(false);
            }}
            className="text-sm"
            style={CALENDAR_LOOK}
          />
        </Popover>
      )}
    </div>
  );
}
