// A button "{label}: All", "{label}: From Jan 5" or "{label}: Jan 5 - Jan 9" that opens a
// two-month range calendar starting at the chosen start month, with "Clear" and "Done" once a
// range is set. The days clicked make a draft that "Done" applies (so a page asks once, for the
// whole range); a click after a finished range starts a new one. Days are local calendar days.

import { useState, type CSSProperties } from "react";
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

/** The draft after a click on `day`: a new range once the draft spans days, else the calendar's. */
export function nextDraft(draft: DateRange | undefined, chosen: DateRange | undefined, day: Date): DateRange | undefined {
  const finished = draft?.from && draft.to && draft.from.getTime() !== draft.to.getTime();
  if (finished) return { from: day, to: day };
  return chosen?.from ? chosen : undefined;
}

function RangeCalendar({
  range,
  onChange,
  close,
}: {
  range: DateRange | undefined;
  onChange: (range: DateRange | undefined) => void;
  close: () => void;
}) {
  const [draft, setDraft] = useState(range);
  return (
    <>
      <DayPicker
        mode="range"
        numberOfMonths={2}
        selected={draft}
        defaultMonth={range?.from}
        onSelect={(chosen, day) => setDraft((current) => nextDraft(current, chosen, day))}
        className="text-sm"
        style={CALENDAR_LOOK}
      />
      {(draft?.from || range?.from) && (
        <div className="mt-2 flex justify-end gap-2 border-t border-border pt-2">
          <Button
            variant="outline"
            className="px-3 py-1.5"
            onClick={() => {
              setDraft(undefined);
              onChange(undefined);
            }}
          >
            Clear
          </Button>
          <Button
            className="px-3 py-1.5"
            onClick={() => {
              onChange(draft);
              close();
            }}
          >
            Done
          </Button>
        </div>
      )}
    </>
  );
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
      {(close) => <RangeCalendar range={range} onChange={onChange} close={close} />}
    </PopoverButton>
  );
}
