// A labelled choice of several entries from a list: a button that opens a searchable list of
// checkboxes. Choosing an entry adds it at the end of the chosen list or removes it.

import { useId } from "react";
import { Check } from "lucide-react";
import { cn } from "../../lib/cn";
import { fuzzyMatch } from "../../lib/fuzzy";
import { FilterLabel } from "./FilterLabel";
import { PickerOption, SearchablePicker } from "./SearchablePicker";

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

  return (
    <div>
      <FilterLabel id={labelId} count={selected.length}>
        {label}
      </FilterLabel>
      <SearchablePicker
        label={label}
        labelId={labelId}
        loading={loading}
        summary={
          selected.length === 0 ? (
            <span className="text-muted-foreground">Select...</span>
          ) : (
            <span>{selected.length} selected</span>
          )
        }
        placeholder={`Search ${label.toLowerCase()}...`}
        listHeight="max-h-64"
        emptyText="No options found."
        options={options}
        matches={(option, search) => fuzzyMatch(search, option)}
        renderOption={(option) => {
          const chosen = selected.includes(option);
          return (
            <PickerOption
              key={option}
              chosen={chosen}
              onChoose={() => onChange(toggled(selected, option))}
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
            </PickerOption>
          );
        }}
      />
    </div>
  );
}
