// The part every list filter shares: a button that shows a spinner while its options load and
// otherwise a summary of the choice, and that opens a pop-over with a search field over a
// list of the options matching it. The caller draws each option (as a `PickerOption`) and
// decides what a choice does; the search text is cleared whenever the list closes.

import { useRef, useState, type ReactNode } from "react";
import { ChevronDown } from "lucide-react";
import { Popover } from "../Popover";
import { Spinner } from "../Spinner";
import { onActivate } from "./FilterLabel";

export function SearchablePicker<T>({
  label,
  labelId,
  loading,
  summary,
  placeholder,
  listHeight,
  emptyText,
  options,
  matches,
  renderOption,
}: {
  /** The accessible name of the button and of the pop-over. */
  label: string;
  /** The element that names the list. */
  labelId: string;
  loading: boolean;
  /** What the button shows once the options are there. */
  summary: ReactNode;
  placeholder: string;
  /** The list's height limit, a class such as "max-h-64". */
  listHeight: string;
  emptyText: string;
  options: readonly T[];
  matches: (option: T, search: string) => boolean;
  renderOption: (option: T) => ReactNode;
}) {
  const button = useRef<HTMLButtonElement>(null);
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState("");
  const shown = options.filter((option) => matches(option, search));
  const close = () => {
    setOpen(false);
    setSearch("");
  };

  return (
    <>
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
        ) : (
          summary
        )}
        <ChevronDown className="h-4 w-4 shrink-0 opacity-50" aria-hidden />
      </button>
      {open && (
        <Popover anchor={button} onClose={close} label={label}>
          <div className="border-b border-border p-2">
            <input
              className="w-full bg-transparent px-1 py-1 text-sm outline-none placeholder:text-muted-foreground"
              placeholder={placeholder}
              autoFocus
              value={search}
              onChange={(event) => setSearch(event.target.value)}
            />
          </div>
          <div role="listbox" aria-multiselectable="true" aria-labelledby={labelId} className={`${listHeight} overflow-y-auto p-1`}>
            {shown.length === 0 ? (
              <p className="px-2 py-6 text-center text-sm text-muted-foreground">{emptyText}</p>
            ) : (
              shown.map(renderOption)
            )}
          </div>
        </Popover>
      )}
    </>
  );
}

/** One entry of a picker's list, chosen by a click or by Enter or Space. */
export function PickerOption({
  chosen,
  onChoose,
  className,
  children,
}: {
  chosen: boolean;
  onChoose: () => void;
  className: string;
  children: ReactNode;
}) {
  return (
    <div role="option" aria-selected={chosen} tabIndex={0} onClick={onChoose} onKeyDown={onActivate(onChoose)} className={className}>
      {children}
    </div>
  );
}
