// A labelled choice of several entries from a list: a button that opens a searchable list of
// checkboxes. Choosing an entry adds it at the end of the chosen list or removes it.

import { useId, useRef, useState } from "react";
import { Check, ChevronDown } from "lucide-react";
import { cn } from "../../lib/cn";
import { fuzzyMatch } from "../../lib/fuzzy";
import { Popover } from "../Popover";
import { Spinner } from "../Spinner";
import { FilterLabel, onActivate } from "./FilterLabel";

export function toggled(list: readonly string[], entry: string): string[] {
  return list.includes(entry) ? list.filter((item) => item !== entry) : [...list, entry];
}

export function MultiSelectFilter({
  label,
  options,
  selected,
  onChange,
  loading = false,
}: {
  label: string;
  options: readonly string[];
  selected: readonly string[];
  onChange: (selected: string[]) => void;
  loading?: boolean;
}) {
  const labelId = useId();
  const button = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState("");
  const shown = options.filter((option) => fuzzyMatch(search, option));
  const close = () => {
    setOpen(false);
    setSearch("");
  };

  return (
    <div>
      <FilterLabel id={labelId} count={selected.length}>
        {label}
      </FilterLabel>
      <button
        ref={button}
        type="button"
        aria-label={label}
        aria-expanded={open}
        disabled={loading}
        onClick={() => (open ? close() : setOpen(true))}
        className="input flex items-center justify-between gap-2 text-left disabled:opacity-60"
      >
        {loading ? (
          <span className="flex items-center gap-2 text-muted-foreground">
            <Spinner className="h-4 w-4" />
            Loading...
          </span>
        ) : selected.length === 0 ? (
          <span className="text-muted-foreground">Select...</span>
        ) : (
          <span>{selected.length} selected</span>
        )}
        <ChevronDown className="h-4 w-4 shrink-0 opacity-50" aria-hidden />
      </button>
      {open && (
        <Popover anchor={button} onClose={close} label={label}>
          <div className="border-b border-border p-2">
            <input
              className="w-full bg-transparent px-1 py-1 text-sm outline-none placeholder:text-muted-foreground"
              placeholder={`Search ${label.toLowerCase()}...`}
              autoFocus
              value={search}
              onChange={(event) => setSearch(event.target.value)}
            />
          </div>
          <div role="listbox" aria-multiselectable="true" aria-labelledby={labelId} className="max-h-64 overflow-y-auto p-1">
            {shown.length === 0 ? (
              <p className="px-2 py-6 text-center text-sm text-muted-foreground">No options found.</p>
            ) : (
              shown.map((option) => {
                const chosen = selected.includes(option);
                return (
                  <div
                    key={option}
                    role="option"
                    aria-selected={chosen}
                    tabIndex={0}
                    onClick={() => onChange(toggled(selected, option))}
                    onKeyDown={onActivate(() => onChange(toggled(selected, option)))}
                    className="flex cursor-pointer items-center gap-2 rounded-md px-2 py-1.5 hover:bg-accent"
                  >
                    <span
                      className={cn(
                        "flex h-4 w-4 shrink-0 items-center justify-center rounded-sm border border-primary",
                        chosen && "bg-primary text-primary-foreground",
                      )}
                      aria-hidden
                    >
                      {chosen && <Check className="h-3 w-3" />}
                    </span>
                    <span className="truncate">{option}</span>
                  </div>
                );
              })
            )}
          </div>
        </Popover>
      )}
    </div>
  );
}
