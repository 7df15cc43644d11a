// The claimed-lead table: a selection box, the lead's county (hidden while the detail panel is
// open), filing date (sortable within the page), parties and judge (cut to a width, in full on
// hover), claim amount and the status marks. A click on a row outside its box opens the row in
// the detail panel.

import type { ClaimedLeadWithLead } from "../../api/types";
import { SelectBox } from "../../components/SelectBox";
import { Skeleton } from "../../components/Skeleton";
import { SortableColumnHeader } from "../../components/SortableColumnHeader";
import { cn } from "../../lib/cn";
import { formatDate, formatPersonName } from "../../lib/format";
import { claimAmountText, type ClaimedSort, type ClaimedSortKey } from "./claimedFilters";
import { StatusBadges } from "./StatusBadges";

const PLACEHOLDER_ROWS = 10;
const CELL = "table-cell px-3 whitespace-nowrap";
const HEADER = "table-header px-3 whitespace-nowrap";

export function ClaimedLeadsTable({
  rows,
  loading,
  showCounty,
  selected,
  openId,
  pageChecked,
  sort,
  onSort,
  onTogglePage,
  onToggle,
  onOpen,
}: {
  rows: readonly ClaimedLeadWithLead[];
  loading: boolean;
  showCounty: boolean;
  selected: ReadonlySet<string>;
  openId: string | null;
  pageChecked: boolean;
  sort: ClaimedSort;
  onSort: (column: ClaimedSortKey) => void;
  onTogglePage: () => void;
  onToggle: (row: ClaimedLeadWithLead) => void;
  onOpen: (row: ClaimedLeadWithLead) => void;
}) {
  const columns = showCounty ? 8 : 7;
  return (
    <table className="w-full border-collapse">
      <thead className="sticky top-0 z-10 bg-muted">
        <tr>
          <th scope="col" className={cn(HEADER, "w-10")}>
            <SelectBox checked={pageChecked} label="Select page" onClick={onTogglePage} />
          </th>
          {showCounty && <th scope="col" className={HEADER}>County</th>}
          <SortableColumnHeader label="Filed" column="filing_date" sort={sort} onSort={onSort} />
          <th scope="col" className={HEADER}>Defendant</th>
          <th scope="col" className={HEADER}>Plaintiff</th>
          <th scope="col" className={HEADER}>Judge</th>
          <th scope="col" className={HEADER}>Claim Amount</th>
          <th scope="col" className={cn(HEADER, "text-right")}>Status</th>
        </tr>
      </thead>
      <tbody>
        {loading ? (
          Array.from({ length: PLACEHOLDER_ROWS }, (_, row) => (
            <tr key={row} className="border-b border-border" aria-busy="true">
              {Array.from({ length: columns }, (_, cell) => (
                <td key={cell} className="table-cell px-3">
                  <Skeleton className={cn("h-4", cell === 0 ? "w-4" : "w-full")} />
                </td>
              ))}
            </tr>
          ))
        ) : rows.length === 0 ? (
          <tr>
            <td colSpan={columns} className="table-cell py-12 text-center text-muted-foreground">
              No claimed leads found.
            </td>
          </tr>
        ) : (
          rows.map((row) => {
            const lead = row.lead;
            const defendant = formatPersonName(lead?.defendant_first_name, lead?.defendant_last_name);
            const plaintiff = formatPersonName(lead?.plaintiff_first_name, lead?.plaintiff_last_name);
            const isSelected = selected.has(row.id);
            return (
              <tr
                key={row.id}
                onClick={() => onOpen(row)}
                aria-selected={isSelected}
                data-open={row.id === openId || undefined}
                className={cn(
                  "cursor-pointer border-b border-border hover:bg-accent/60",
                  row.id === openId
                    ? "bg-purple-50 outline-2 -outline-offset-2 outline-purple-400 dark:bg-purple-950/30"
                    : isSelected && "bg-blue-50 dark:bg-blue-950/30",
                )}
              >
                <td className={cn(CELL, "w-10")}>
                  <SelectBox checked={isSelected} label={`Select ${row.docket_number}`} onClick={() => onToggle(row)} />
                </td>
                {showCounty && <td className={CELL}>{lead?.county || "-"}</td>}
                <td className={CELL}>{formatDate(lead?.filing_date)}</td>
                <td className={CELL}>
                  <span className="block max-w-[150px] truncate" title={defendant}>
                    {defendant}
                  </span>
                </td>
                <td className={CELL}>
                  <span className="block max-w-[150px] truncate" title={plaintiff}>
                    {plaintiff}
                  </span>
                </td>
                <td className={CELL}>
                  <span className="block max-w-[150px] truncate" title={lead?.judge_name || undefined}>
                    {lead?.judge_name || "-"}
                  </span>
                </td>
                <td className={CELL}>{claimAmountText(lead?.claim_amount)}</td>
                {/* The marks wrap rather than push the column out of view beside the detail panel. */}
                <td className="table-cell px-3 text-right">
                  <StatusBadges row={row} />
                </td>
              </tr>
            );
          })
        )}
      </tbody>
    </table>
  );
}
