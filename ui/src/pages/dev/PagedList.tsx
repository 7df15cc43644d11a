// What the users and tenants tabs share: a list fetched 20 rows at a time with the search
// field's current text, its toolbar (search, reload, add) and its pager. A failed load keeps
// the rows shown before; an answer overtaken by a newer request is dropped.

import { useCallback, useEffect, useRef, useState } from "react";
import { ChevronLeft, ChevronRight, Plus, RefreshCw, Search } from "lucide-react";
import { Button } from "../../components/Button";
import { formatCount } from "../../lib/format";
import { logFailure } from "./devFormat";

export const DEV_PAGE_SIZE = 20;

export interface Page<T> {
  rows: T[];
  total: number;
}

/** "Showing {first}-{last} of {total}" of page `page` (from 0). */
export function showingText(page: number, total: number): string {
  const first = Math.min(page * DEV_PAGE_SIZE + 1, total);
  const last = Math.min((page + 1) * DEV_PAGE_SIZE, total);
  return `Showing ${formatCount(first)}-${formatCount(last)} of ${formatCount(total)}`;
}

export function usePagedList<T>(fetchPage: (offset: number, search: string) => Promise<Page<T>>, what: string) {
  const [rows, setRows] = useState<T[]>([]);
  const [total, setTotal] = useState(0);
  const [page, setPage] = useState(0);
  const [search, setSearch] = useState("");
  const [loading, setLoading] = useState(false);
  const latest = useRef(0);
  const searchNow = useRef(search);
  searchNow.current = search;

  const load = useCallback(
    (pageIndex: number) => {
      const request = ++latest.current;
      setLoading(true);
      fetchPage(pageIndex * DEV_PAGE_SIZE, searchNow.current)
        .then((answer) => {
          if (request !== latest.current) return;
          setRows(answer.rows);
          setTotal(answer.total);
        }, logFailure(`load ${what}`))
        .finally(() => {
          if (request === latest.current) setLoading(false);
        });
    },
    [fetchPage, what],
  );

  useEffect(() => load(page), [load, page]);

  return {
    rows,
    total,
    page,
    search,
    setSearch,
    loading,
    /** Back to the first page with the field's text. */
    submitSearch: () => (page === 0 ? load(0) : setPage(0)),
    reload: () => load(page),
    setPage,
  };
}

export type PagedList<T> = ReturnType<typeof usePagedList<T>>;

export function ListToolbar({
  search,
  onSearchChange,
  onSearch,
  onReload,
  placeholder,
  addLabel,
  onAdd,
}: {
  search: string;
  onSearchChange: (text: string) => void;
  onSearch: () => void;
  onReload: () => void;
  placeholder: string;
  addLabel: string;
  onAdd: () => void;
}) {
  return (
    <div className="flex flex-wrap items-center gap-2">
      <div className="relative min-w-48 flex-1">
        <Search className="pointer-events-none absolute top-1/2 left-3 h-4 w-4 -translate-y-1/2 text-muted-foreground" aria-hidden />
        <input
          type="text"
          aria-label={placeholder}
          className="input pl-9"
          placeholder={placeholder}
          value={search}
          onChange={(event) => onSearchChange(event.target.value)}
          onKeyDown={(event) => {
            if (event.key === "Enter") onSearch();
          }}
        />
      </div>
      <Button variant="outline" onClick={onSearch}>
        Search
      </Button>
      <Button variant="outline" className="px-3" aria-label="Reload" title="Reload" onClick={onReload}>
        <RefreshCw className="h-4 w-4" aria-hidden />
      </Button>
      <Button onClick={onAdd}>
        <Plus className="h-4 w-4" aria-hidden />
        {addLabel}
      </Button>
    </div>
  );
}

export function ListPager({ page, total, onPage }: { page: number; total: number; onPage: (page: number) => void }) {
  return (
    <div className="flex items-center justify-between gap-3 text-sm text-muted-foreground">
      <span>{showingText(page, total)}</span>
      <div className="flex gap-2">
        <Button variant="outline" className="px-2 py-1.5" aria-label="Previous page" disabled={page === 0} onClick={() => onPage(page - 1)}>
          <ChevronLeft className="h-4 w-4" aria-hidden />
        </Button>
        <Button
          variant="outline"
          className="px-2 py-1.5"
          aria-label="Next page"
          disabled={(page + 1) * DEV_PAGE_SIZE >= total}
          onClick={() => onPage(page + 1)}
        >
          <ChevronRight className="h-4 w-4" aria-hidden />
        </Button>
      </div>
    </div>
  );
}
