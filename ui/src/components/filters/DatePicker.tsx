// A date chosen on a one-month calendar, kept as the local calendar date "yyyy-MM-dd" and
// shown in the long form ("January 5th, 2025").

import { useRef, useState, type CSSProperties } from "react";
import { CalendarIcon, X } from "lucide-react";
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
  onClear,
}: {
  value: string | null | undefined;
  onChange: (date: string) => void;
  placeholder: string;
  /** The button's accessible name; the placeholder when none is given. */
  label?: string;
  /** Given, a chosen date gets a button that clears it. */
  onClear?: () => void;
}) {
  const button = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const date = parseDateKey(value);

  const name = label ?? placeholder;
  return (
    <div className="relative min-w-0 flex-1">
      <button
        ref={button}
        type="button"
        aria-label={name}
        aria-expanded={open}
        onClick={() => setOpen((shown) => !shown)}
        className={cn("input flex items-center gap-2 text-left", date && onClear && "pr-8")}
      >
        <CalendarIcon className="h-4 w-4 shrink-0 opacity-60" aria-hidden />
        <span className={cn("truncate", !date && "text-muted-foreground")}>
          {date ? format(date, "PPP") : placeholder}
        </span>
      </button>
      {date && onClear && (
        <button
          type="button"
          aria-label={`Clear ${name}`}
          title="Clear this date"
          onClick={onClear}
          className="absolute top-1/2 right-2 -translate-y-1/2 rounded-sm p-0.5 text-muted-foreground hover:bg-accent hover:text-foreground"
        >
          <X className="h-3.5 w-3.5" aria-hidden />
        </button>
      )}
      {open && (
        <Popover anchor={button} onClose={() => setOpen(false)} label={name} className="w-auto! p-2">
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
