// A table header that sorts by its column: none, then ascending, then descending, then none
// again. An up chevron while ascending, a down chevron while descending, faint arrows otherwise.

import { ArrowUpDown, ChevronDown, ChevronUp } from "lucide-react";
import { cn } from "../lib/cn";

export type SortDirection = "asc" | "desc";

export interface ColumnSort<K extends string> {
  column: K | null;
  direction: SortDirection;
}

/** None, then ascending, then descending, then none again; another column starts ascending. */
export function nextSort<K extends string>(sort: ColumnSort<K>, column: K): ColumnSort<K> {
  if (sort.column !== column) return { column, direction: "asc" };
  return sort.direction === "asc" ? { column, direction: "desc" } : { column: null, direction: "asc" };
}

export function SortableColumnHeader<K extends string>({
  label,
  column,
  sort,
  onSort,
  className,
}: {
  label: string;
  column: K;
  sort: ColumnSort<K>;
  onSort: (column: K) => void;
  className?: string;
}) {
  const sorting = sort.column === column ? sort.direction : null;
  const Icon = sorting === "asc" ? ChevronUp : sorting === "desc" ? ChevronDown : ArrowUpDown;
  return (
    <th
      scope="col"
      className={cn("table-header px-3 whitespace-nowrap", className)}
      aria-sort={sorting === "asc" ? "ascending" : sorting === "desc" ? "descending" : "none"}
    >
      <button type="button" onClick={() => onSort(column)} className="inline-flex items-center gap-1 uppercase hover:text-foreground">
        {label}
        <Icon className={cn("h-3.5 w-3.5", !sorting && "opacity-40")} aria-hidden />
      </button>
    </th>
  );
}
