// A button "{label}: All", "{label}: From Jan 5" or "{label}: Jan 5 - Jan 9" that opens a
// two-month range calendar starting at the chosen start month, with "Clear" and "Done" once a
// range is set. Days are local calendar days.

import type { CSSProperties } from "react";
import { CalendarIcon } from "lucide-react";
import { format } from "date-fns";
import { DayPicker, type DateRange } from "react-day-picker";
import "react-day-picker/style.css";
import { cn } from "../../lib/cn";
import { Button } from "../Button";
import { PopoverButton } from "../PopoverButton";

export type { DateRange };

const CALENDAR_LOOK = {
  "--rdp-accent-color": "var(--primary)",
  "--rdp-accent-background-color": "var(--accent)",
  "--rdp-range_middle-background-color": "var(--accent)",
  "--rdp-day-height": "34px",
  "--rdp-day-width": "34px",
  "--rdp-day_button-height": "32px",
  "--rdp-day_button-width": "32px",
} as CSSProperties;

/** The text after "{label}: ". */
export function rangeText(range: DateRange | undefined): string {
  if (!range?.from) return "All";
  if (!range.to) return `From ${format(range.from, "MMM d")}`;
  return `${format(range.from, "MMM d")} - ${format(range.to, "MMM d")}`;
}

export function DateRangeFilter({
  label,
  range,
  onChange,
}: {
  label: string;
  range: DateRange | undefined;
  onChange: (range: DateRange | undefined) => void;
}) {
  const set = Boolean(range?.from);
  return (
    <PopoverButton
      className={cn(
        "inline-flex h-9 items-center gap-2 rounded-lg border border-input bg-background px-3 text-sm whitespace-nowrap hover:bg-accent",
        set && "border-blue-300 text-blue-700 dark:border-blue-700 dark:text-blue-300",
      )}
      content={
        <>
          <CalendarIcon className="h-4 w-4 opacity-60" aria-hidden />
          {`${label}: ${rangeText(range)}`}
        </>
      }
      label={`${label} dates`}
      panelClassName="w-auto! p-3"
    >
      {(close) => (
        <>
          <DayPicker
            mode="range"
            numberOfMonths={2}
            selected={range}
            defaultMonth={range?.from}
            onSelect={(chosen) => onChange(chosen?.from ? chosen : undefined)}
            className="text-sm"
            style={CALENDAR_LOOK}
          />
          {set && (
            <div className="mt-2 flex justify-end gap-2 border-t border-border pt-2">
              <Button variant="outline" className="px-3 py-1.5" onClick={() => onChange(undefined)}>
                Clear
              </Button>
              <Button className="px-3 py-1.5" onClick={close}>
                Done
              </Button>
            </div>
          )}
        </>
      )}
    </PopoverButton>
  );
}
