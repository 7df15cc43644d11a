// Choosing statutes by code: up to two chosen codes as removable chips, the rest behind a
// "+N more" badge, and a searchable list of every statute with its description.

import { useId, useMemo, useRef, useState } from "react";
import { X } from "lucide-react";
import type { StatuteOption } from "../../api/types";
import { cn } from "../../lib/cn";
import { Badge } from "../Badge";
import { Popover } from "../Popover";
import { FilterLabel } from "./FilterLabel";
import { toggled } from "./MultiSelectFilter";
import { PickerOption, SearchablePicker } from "./SearchablePicker";

const CHIPS_SHOWN = 2;

/** Whether the code or the description holds the text, without regard to case. */
export function statuteMatches(statute: StatuteOption, text: string): boolean {
  const wanted = text.toLowerCase();
  return (
    statute.full_code.toLowerCase().includes(wanted) ||
    (statute.description ?? "").toLowerCase().includes(wanted)
  );
}

/**
 * Each code once, with the first description it came with: the court records hold one row per
 * version of a statute, and a code that repeats would repeat the list's keys.
 */
export function uniqueStatutes(statutes: readonly StatuteOption[]): StatuteOption[] {
  const seen = new Set<string>();
  const unique: StatuteOption[] = [];
  for (const statute of statutes) {
    if (seen.has(statute.full_code)) continue;
    seen.add(statute.full_code);
    unique.push(statute);
  }
  return unique;
}

function StatuteChip({ code, onRemove }: { code: string; onRemove: () => void }) {
  return (
    <Badge variant="secondary" className="gap-1">
      {code}
      <button type="button" aria-label={`Remove ${code}`} onClick={onRemove} className="rounded-full hover:text-foreground">
        <X className="h-3 w-3" aria-hidden />
      </button>
    </Badge>
  );
}

export function StatutePicker({
  statutes,
  selected,
  onChange,
  loading = false,
}: {
  statutes: readonly StatuteOption[];
  selected: readonly string[];
  onChange: (selected: string[]) => void;
  loading?: boolean;
}) {
  const labelId = useId();
  const more = useRef<HTMLButtonElement>(null);
  const [moreOpen, setMoreOpen] = useState(false);
  const remove = (code: string) => onChange(selected.filter((item) => item !== code));
  const options = useMemo(() => uniqueStatutes(statutes), [statutes]);

  return (
    <div>
      <FilterLabel id={labelId} count={selected.length}>
        Statutes
      </FilterLabel>
      {selected.length > 0 && (
        <div className="mb-2 flex flex-wrap items-center gap-1">
          {selected.slice(0, CHIPS_SHOWN).map((code) => (
            <StatuteChip key={code} code={code} onRemove={() => remove(code)} />
          ))}
          {selected.length > CHIPS_SHOWN && (
            <button ref={more} type="button" onClick={() => setMoreOpen((shown) => !shown)}>
              <Badge variant="outline">+{selected.length - CHIPS_SHOWN} more</Badge>
            </button>
          )}
          {moreOpen && selected.length > CHIPS_SHOWN && (
            <Popover anchor={more} onClose={() => setMoreOpen(false)} label="More statutes" className="w-64! p-2">
              <div className="flex flex-wrap gap-1">
                {selected.slice(CHIPS_SHOWN).map((code) => (
                  <StatuteChip key={code} code={code} onRemove={() => remove(code)} />
                ))}
              </div>
            </Popover>
          )}
        </div>
      )}
      <SearchablePicker
        label="Statutes"
        labelId={labelId}
        loading={loading}
        summary={<span className="text-muted-foreground">{selected.length === 0 ? "Select statutes..." : "Add more..."}</span>}
        placeholder="Search statutes..."
        listHeight="max-h-72"
        emptyText="No statutes found."
        options={options}
        matches={statuteMatches}
        renderOption={(statute) => {
          const chosen = selected.includes(statute.full_code);
          return (
            <PickerOption
              key={statute.full_code}
              chosen={chosen}
              onChoose={() => onChange(toggled(selected, statute.full_code))}
              className={cn("cursor-pointer rounded-md px-2 py-1.5 hover:bg-accent", chosen && "bg-accent")}
            >
              <div className="font-semibold">{statute.full_code}</div>
              {statute.description && (
                <div className="truncate text-xs text-muted-foreground">{statute.description}</div>
              )}
            </PickerOption>
          );
        }}
      />
    </div>
  );
}
