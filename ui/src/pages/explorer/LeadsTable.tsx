// The results table: a selection box and eight columns, the last of which follows the case
// type (the primary charge for criminal searches, else the claim amount). Rows stay on one
// line: long texts are cut with the whole text in a tooltip, and where the table is narrow the
// least needed columns give way first (plaintiff, county, status, type, then the last column),
// judged by the width the table has, not the window's. Only the columns that the search can
// order by (county, type, filing date, claim amount) sort.

import { Check } from "lucide-react";
import type { Lead, LeadId } from "../../api/types";
import { Badge } from "../../components/Badge";
import { SelectBox } from "../../components/SelectBox";
import { Skeleton } from "../../components/Skeleton";
import { SortableColumnHeader } from "../../components/SortableColumnHeader";
import { cn } from "../../lib/cn";
import { caseStatusVariant, caseTypeVariant, formatCurrency, formatDate, formatPersonName } from "../../lib/format";
import type { SortKey, SortState } from "./explorerFilter";

const COLUMN_COUNT = 9;
const PLACEHOLDER_ROWS = 10;

// Container widths below which a column gives way (the table sits in an `@container`). Hidden
// by a variant, since the cells' own class `table-cell` also sets their display.
const SHOWN_FROM = {
  plaintiff: "@max-[66rem]:hidden",
  county: "@max-[58rem]:hidden",
  status: "@max-[52rem]:hidden",
  type: "@max-[46rem]:hidden",
  last: "@max-[38rem]:hidden",
} as const;

const CELL = "table-cell px-3 whitespace-nowrap";
const HEADER = "table-header px-3 whitespace-nowrap";

/** A text cut to the room it has, whole in the tooltip. */
function Cut({ text, className }: { text: string; className?: string }) {
  return (
    <span className={cn("block truncate", className)} title={text}>
      {text}
    </span>
  );
}

function PlainHeader({ label, className }: { label: string; className?: string }) {
  return (
    <th scope="col" className={cn(HEADER, className)}>
      {label}
    </th>
  );
}

function LeadRow({
  lead,
  selected,
  claimed,
  open,
  chargeColumn,
  onToggle,
  onOpen,
}: {
  lead: Lead;
  selected: boolean;
  claimed: boolean;
  open: boolean;
  chargeColumn: boolean;
  onToggle: () => void;
  onOpen: () => void;
}) {
  const defendant = formatPersonName(lead.defendant_first_name, lead.defendant_last_name);
  const plaintiff = formatPersonName(lead.plaintiff_first_name, lead.plaintiff_last_name);
  return (
    <tr
      onClick={onOpen}
      aria-selected={selected}
      className={cn(
        "cursor-pointer border-b border-border hover:bg-accent/60",
        open
          ? "bg-purple-50 outline-2 -outline-offset-2 outline-purple-400 dark:bg-purple-950/30"
          : selected
            ? "bg-blue-50 dark:bg-blue-950/30"
            : claimed && "bg-green-50 dark:bg-green-950/20",
      )}
    >
      <td className={cn(CELL, "w-10")}>
        <SelectBox checked={selected} label={`Select ${lead.docket_number}`} onClick={onToggle} />
      </td>
      <td className={CELL}>
        <span className="text-blue-600 dark:text-blue-400">{lead.docket_number}</span>
        {claimed && (
          <Badge variant="active" className="ml-2 gap-1 px-1.5" title="Claimed">
            <Check className="h-3 w-3" aria-hidden />
            <span className="sr-only @min-[50rem]:not-sr-only">Claimed</span>
          </Badge>
        )}
      </td>
      <td className={CELL}>
        <Cut text={defendant} className="max-w-[9rem] @min-[58rem]:max-w-[13rem]" />
      </td>
      <td className={cn(CELL, SHOWN_FROM.plaintiff)}>
        <Cut text={plaintiff} className="max-w-[200px]" />
      </td>
      <td className={cn(CELL, SHOWN_FROM.county)}>{lead.county}</td>
      <td className={cn(CELL, SHOWN_FROM.type)}>
        <Badge variant={caseTypeVariant(lead.case_type)}>{lead.case_type || "-"}</Badge>
      </td>
      <td className={cn(CELL, SHOWN_FROM.status)}>
        <Badge variant={caseStatusVariant(lead.case_status)}>{lead.case_status || "-"}</Badge>
      </td>
      <td className={CELL}>{formatDate(lead.filing_date)}</td>
      {/* Takes what room is left and cuts its text to it. */}
      <td className={cn(CELL, SHOWN_FROM.last, "w-full max-w-0")}>
        {chargeColumn ? (
          <Cut text={lead.primary_charge || "-"} />
        ) : lead.claim_amount ? (
          formatCurrency(lead.claim_amount / 100)
        ) : (
          "-"
        )}
      </td>
    </tr>
  );
}

export function LeadsTable({
  leads,
  loading,
  emptyText,
  selectedIds,
  claimedIds,
  openLeadId,
  chargeColumn,
  sort,
  onSort,
  pageChecked,
  onTogglePage,
  onToggleLead,
  onOpenLead,
}: {
  leads: readonly Lead[];
  loading: boolean;
  /** What the body says when there are no rows. */
  emptyText: string;
  selectedIds: ReadonlySet<LeadId>;
  claimedIds: ReadonlySet<LeadId>;
  openLeadId: LeadId | null;
  chargeColumn: boolean;
  sort: SortState;
  onSort: (column: SortKey) => void;
  pageChecked: boolean;
  onTogglePage: () => void;
  onToggleLead: (lead: Lead) => void;
  onOpenLead: (lead: Lead) => void;
}) {
  const sortable = (label: string, column: SortKey, className?: string) => (
    <SortableColumnHeader label={label} column={column} sort={sort} onSort={onSort} className={className} />
  );
  return (
    <table className="w-full border-collapse">
      <thead className="sticky top-0 z-10 bg-muted">
        <tr>
          <th scope="col" className={cn(HEADER, "w-10")}>
            <SelectBox checked={pageChecked} label="Select page" onClick={onTogglePage} />
          </th>
          <PlainHeader label="Docket #" />
          <PlainHeader label="Defendant" />
          <PlainHeader label="Plaintiff" className={SHOWN_FROM.plaintiff} />
          {sortable("County", "county", SHOWN_FROM.county)}
          {sortable("Type", "case_type", SHOWN_FROM.type)}
          <PlainHeader label="Status" className={SHOWN_FROM.status} />
          {sortable("Filing Date", "filing_date")}
          {chargeColumn ? (
            <PlainHeader label="Primary Charge" className={cn(SHOWN_FROM.last, "w-full max-w-0 truncate")} />
          ) : (
            sortable("Claim Amount", "claim_amount", cn(SHOWN_FROM.last, "w-full max-w-0 truncate"))
          )}
        </tr>
      </thead>
      <tbody>
        {loading ? (
          Array.from({ length: PLACEHOLDER_ROWS }, (_, row) => (
            <tr key={row} className="border-b border-border" aria-busy="true">
              {Array.from({ length: COLUMN_COUNT }, (_, cell) => (
                <td key={cell} className="table-cell px-3">
                  <Skeleton className={cn("h-4", cell === 0 ? "w-4" : "w-full")} />
                </td>
              ))}
            </tr>
          ))
        ) : leads.length === 0 ? (
          <tr>
            <td colSpan={COLUMN_COUNT} className="table-cell py-12 text-center text-muted-foreground">
              {emptyText}
            </td>
          </tr>
        ) : (
          leads.map((lead) => (
            <LeadRow
              key={lead.id}
              lead={lead}
              selected={selectedIds.has(lead.id)}
              claimed={claimedIds.has(lead.id)}
              open={lead.id === openLeadId}
              chargeColumn={chargeColumn}
              onToggle={() => onToggleLead(lead)}
              onOpen={() => onOpenLead(lead)}
            />
          ))
        )}
      </tbody>
    </table>
  );
}
