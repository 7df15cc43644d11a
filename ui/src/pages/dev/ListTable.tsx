// The table of the users and tenants tabs: a header row, "Loading..." or the empty text in
// place of the rows, the picked row highlighted, and an edit button at each row's end that
// does not pick the row.

import type { ReactNode } from "react";
import { Pencil } from "lucide-react";
import { Button } from "../../components/Button";
import { cn } from "../../lib/cn";
import { ListPager, ListToolbar, type PagedList } from "./PagedList";

interface TableProps<T> {
  headers: readonly string[];
  empty: string;
  pickedId: string | null;
  /** The row's cells before its edit button. */
  cells: (row: T) => ReactNode;
  editLabel: (row: T) => string;
  onPick: (row: T) => void;
  onEdit: (row: T) => void;
}

/** A paged list's toolbar, table and pager. */
export function PagedTable<T extends { id: string }>({
  list,
  placeholder,
  addLabel,
  onAdd,
  ...table
}: TableProps<T> & { list: PagedList<T>; placeholder: string; addLabel: string; onAdd: () => void }) {
  return (
    <>
      <ListToolbar
        search={list.search}
        onSearchChange={list.setSearch}
        onSearch={list.submitSearch}
        onReload={list.reload}
        placeholder={placeholder}
        addLabel={addLabel}
        onAdd={onAdd}
      />
      <ListTable {...table} rows={list.rows} loading={list.loading} />
      <ListPager page={list.page} total={list.total} onPage={list.setPage} />
    </>
  );
}

export function ListTable<T extends { id: string }>({
  headers,
  rows,
  loading,
  empty,
  pickedId,
  cells,
  editLabel,
  onPick,
  onEdit,
}: TableProps<T> & { rows: readonly T[]; loading: boolean }) {
  const columns = headers.length + 1;
  return (
    <div className="overflow-x-auto rounded-lg border border-border">
      <table className="w-full border-collapse">
        <thead className="bg-muted">
          <tr>
            {[...headers, "Actions"].map((header) => (
              <th key={header} scope="col" className="table-header">
                {header}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {loading || rows.length === 0 ? (
            <tr>
              <td colSpan={columns} className="table-cell py-8 text-center text-muted-foreground">
                {loading ? "Loading..." : empty}
              </td>
            </tr>
          ) : (
            rows.map((row) => (
              <tr
                key={row.id}
                aria-selected={pickedId === row.id}
                onClick={() => onPick(row)}
                className={cn(
                  "cursor-pointer border-t border-border hover:bg-accent/60",
                  pickedId === row.id && "bg-purple-50 dark:bg-purple-950/30",
                )}
              >
                {cells(row)}
                <td className="table-cell">
                  <Button
                    variant="ghost"
                    className="px-2 py-1"
                    aria-label={editLabel(row)}
                    onClick={(event) => {
                      event.stopPropagation();
                      onEdit(row);
                    }}
                  >
                    <Pencil className="h-4 w-4" aria-hidden />
                  </Button>
                </td>
              </tr>
            ))
          )}
        </tbody>
      </table>
    </div>
  );
}
