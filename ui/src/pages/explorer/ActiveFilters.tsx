// The active filters above the results, so that what narrows the search shows even while the
// filter panel is closed; each chip clears its filter, "Reset all" restores the default filter.

import { X } from "lucide-react";
import type { LeadFilter } from "../../api/types";
import { filterChips } from "./filterChips";

export function ActiveFilters({
  filter,
  onChange,
  onClearAll,
}: {
  filter: LeadFilter;
  onChange: (fields: Partial<LeadFilter>) => void;
  onClearAll: () => void;
}) {
  const chips = filterChips(filter);
  return (
    <ul aria-label="Active filters" className="flex flex-wrap items-center gap-1.5 border-b border-border px-4 py-2 text-xs">
      {chips.map((chip) => (
        <li
          key={chip.id}
          className="inline-flex max-w-[18rem] items-center gap-1 rounded-full border border-border bg-secondary py-0.5 pr-1 pl-2.5 text-secondary-foreground"
        >
          <span className="truncate" title={chip.label}>
            {chip.label}
          </span>
          {chip.clear ? (
            <button
              type="button"
              aria-label={`Remove ${chip.label}`}
              title="Remove this filter"
              onClick={() => onChange(chip.clear!)}
              className="rounded-full p-0.5 text-muted-foreground hover:bg-accent hover:text-foreground"
            >
              <X className="h-3 w-3" aria-hidden />
            </button>
          ) : (
            <span className="w-1.5" />
          )}
        </li>
      ))}
      <li>
        <button type="button" onClick={onClearAll} className="px-1.5 text-blue-600 hover:underline dark:text-blue-400">
          Reset all
        </button>
      </li>
    </ul>
  );
}
