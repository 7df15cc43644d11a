// The option controls of the analytics charts: a labelled choice of values, and a button that
// opens a panel of case types to tick (an "All"/"Clear" button and one box per type).

import type { ReactNode } from "react";
import { Check } from "lucide-react";
import { ChoiceSelect } from "../../../components/ChoiceSelect";
import { PopoverButton } from "../../../components/PopoverButton";
import { cn } from "../../../lib/cn";
import { caseTypeColor } from "../chartColors";

export function OptionSelect<T extends string | number>(props: {
  label: string;
  value: T;
  options: readonly (readonly [T, string])[];
  onChange: (value: T) => void;
}) {
  return <ChoiceSelect {...props} className="h-8 pl-2" />;
}

/** A button that opens a panel under it; outlined in the primary colour while `on`. */
export function PanelButton({ text, label, on, children }: { text: ReactNode; label: string; on: boolean; children: ReactNode }) {
  return (
    <PopoverButton
      className={cn(
        "inline-flex h-8 items-center gap-1.5 rounded-lg border bg-background px-3 text-sm whitespace-nowrap hover:bg-accent",
        on ? "border-primary ring-1 ring-primary" : "border-input",
      )}
      content={text}
      label={label}
      panelClassName="w-60! p-3"
    >
      {() => children}
    </PopoverButton>
  );
}

export function toggled(selected: readonly string[], type: string): string[] {
  return selected.includes(type) ? selected.filter((t) => t !== type) : [...selected, type];
}

/** The heading, "All" (selects every type) or "Clear" (once every type is selected), and the boxes. */
export function CaseTypeChecklist({
  heading,
  types,
  selected,
  onChange,
}: {
  heading: string;
  types: readonly string[];
  selected: readonly string[];
  onChange: (selected: string[]) => void;
}) {
  const all = types.every((type) => selected.includes(type));
  return (
    <div className="space-y-2">
      <div className="flex items-center justify-between">
        <span className="text-xs font-semibold tracking-wide text-muted-foreground uppercase">{heading}</span>
        <button
          type="button"
          className="rounded px-1.5 text-xs font-medium text-blue-600 hover:bg-accent dark:text-blue-400"
          onClick={() => onChange(all ? [] : [...types])}
        >
          {all ? "Clear" : "All"}
        </button>
      </div>
      <ul className="space-y-1">
        {types.map((type) => {
          const ticked = selected.length === 0 || selected.includes(type);
          return (
            <li key={type}>
              <button
                type="button"
                role="checkbox"
                aria-checked={ticked}
                onClick={() => onChange(toggled(selected, type))}
                className="flex w-full items-center gap-2 rounded px-1 py-1 text-left hover:bg-accent"
              >
                <span
                  className={cn(
                    "flex h-4 w-4 items-center justify-center rounded border",
                    ticked ? "border-blue-600 bg-blue-600 text-white" : "border-input",
                  )}
                >
                  {ticked && <Check className="h-3 w-3" aria-hidden />}
                </span>
                <span className="h-2.5 w-2.5 rounded-full" style={{ backgroundColor: caseTypeColor(type) }} aria-hidden />
                <span>{type}</span>
              </button>
            </li>
          );
        })}
      </ul>
    </div>
  );
}
