// Choosing statutes by code: up to two chosen codes as removable chips, the rest behind a
// "+N more" badge, and a searchable list of every statute with its description.

import { useId, useRef, useState } from "react";
import { ChevronDown, X } from "lucide-react";
import type { StatuteOption } from "../../api/types";
import { cn } from "../../lib/cn";
import { Badge } from "../Badge";
import { Popover } from "../Popover";
import { Spinner } from "../Spinner";
import { FilterLabel, onActivate } from "./FilterLabel";
import { toggled } from "./MultiSelectFilter";

const CHIPS_SHOWN = 2;

/** Whether the code or the description holds the text, without regard to case. */
export function statuteMatches(statute: StatuteOption, text: string): boolean {
  const wanted = text.toLowerCase();
  return (
    statute.full_code.toLowerCase().includes(wanted) ||
    (statute.description ?? "").toLowerCase().includes(wanted)
  );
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
  const button = useRef<HTMLButtonElement>(null);
  const more = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const [moreOpen, setMoreOpen] = useState(false);
  const [search, setSearch] = useState("");
  const shown = statutes.filter((statute) => statuteMatches(statute, search));
  const remove = (code: string) => onChange(selected.filter((item) => item !== code));
  const close = () => {
    setOpen(false);
    setSearch("");
  };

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
      <button
        ref={button}
        type="button"
        aria-label="Statutes"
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
        ) : (
          <span className="text-muted-foreground">{selected.length === 0 ? "Select statutes..." : "Add more..."}</span>
        )}
        <ChevronDown className="h-4 w-4 shrink-0 opacity-50" aria-hidden />
      </button>
      {open && (
        <Popover anchor={button} onClose={close} label="Statutes">
          <div className="border-b border-border p-2">
            <input
              className="w-full bg-transparent px-1 py-1 text-sm outline-none placeholder:text-muted-foreground"
              placeholder="Search statutes..."
              autoFocus
              value={search}
              onChange={(event) => setSearch(event.target.value)}
            />
          </div>
          <div role="listbox" aria-multiselectable="true" aria-labelledby={labelId} className="max-h-72 overflow-y-auto p-1">
            {shown.length === 0 ? (
              <p className="px-2 py-6 text-center text-sm text-muted-foreground">No statutes found.</p>
            ) : (
              shown.map((statute) => {
                const chosen = selected.includes(statute.full_code);
                const choose = () => onChange(toggled(selected, statute.full_code));
                return (
                  <div
                    key={statute.full_code}
                    role="option"
                    aria-selected={chosen}
                    tabIndex={0}
                    onClick={choose}
                    onKeyDown={onActivate(choose)}
                    className={cn("cursor-pointer rounded-md px-2 py-1.5 hover:bg-accent", chosen && "bg-accent")}
                  >
                    <div className="font-semibold">{statute.full_code}</div>
                    {statute.description && (
                      <div className="truncate text-xs text-muted-foreground">{statute.description}</div>
                    )}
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
