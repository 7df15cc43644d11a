// The results table: a selection box, eight sortable columns and the last column that follows
// the case type (the primary charge for criminal searches, else the claim amount).

import { ArrowUpDown, ChevronDown, ChevronUp, Square, SquareCheckBig } from "lucide-react";
import type { Lead, LeadId } from "../../api/types";
import { Badge } from "../../components/Badge";
import { Skeleton } from "../../components/Skeleton";
import { Tooltip } from "../../components/Tooltip";
import { cn } from "../../lib/cn";
import { caseStatusVariant, caseTypeVariant, formatCurrency, formatDate, formatPersonName } from "../../lib/format";
import type { SortKey, SortState } from "./explorerFilter";

const COLUMN_COUNT = 9;
const PLACEHOLDER_ROWS = 10;

function SelectBox({ checked, label, onClick }: { checked: boolean; label: string; onClick: () => void }) {
  const Icon = checked ? SquareCheckBig : Square;
  return (
    <button
      type="button"
      role="checkbox"
      aria-checked={checked}
      aria-label={label}
      onClick={(event) => {
        event.stopPropagation();
        onClick();
      }}
      className="flex items-center text-muted-foreground hover:text-foreground"
    >
      <Icon className={cn("h-4 w-4", checked && "text-blue-600 dark:text-blue-400")} aria-hidden />
    </button>
  );
}

export function SortableColumnHeader({
  label,
  column,
  sort,
  onSort,
}: {
  label: string;
  column: SortKey;
  sort: SortState;
  onSort: (column: SortKey) => void;
}) {
  const sorting = sort.column === column ? sort.direction : null;
  const Icon = sorting === "asc" ? ChevronUp : sorting === "desc" ? ChevronDown : ArrowUpDown;
  return (
    <th
      scope="col"
      className="table-header whitespace-nowrap"
      aria-sort={sorting === "asc" ? "ascending" : sorting === "desc" ? "descending" : "none"}
    >
      <button type="button" onClick={() => onSort(column)} className="inline-flex items-center gap-1 uppercase hover:text-foreground">
        {label}
        <Icon className={cn("h-3.5 w-3.5", !sorting && "opacity-40")} aria-hidden />
      </button>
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
      <td className="table-cell w-10">
        <SelectBox checked={selected} label={`Select ${lead.docket_number}`} onClick={onToggle} />
      </td>
      <td className="table-cell whitespace-nowrap">
        <span className="text-blue-600 dark:text-blue-400">{lead.docket_number}</span>
        {claimed && (
          <Badge variant="active" className="ml-2">
            Claimed
          </Badge>
        )}
      </td>
      <td className="table-cell">{formatPersonName(lead.defendant_first_name, lead.defendant_last_name)}</td>
      <td className="table-cell">
        <Tooltip label={plaintiff} side="top">
          <span className="block max-w-[200px] truncate">{plaintiff}</span>
        </Tooltip>
      </td>
      <td className="table-cell">{lead.county}</td>
      <td className="table-cell">
        <Badge variant={caseTypeVariant(lead.case_type)}>{lead.case_type || "-"}</Badge>
      </td>
      <td className="table-cell">
        <Badge variant={caseStatusVariant(lead.case_status)}>{lead.case_status || "-"}</Badge>
      </td>
      <td className="table-cell whitespace-nowrap">{formatDate(lead.filing_date)}</td>
      <td className="table-cell">
        {chargeColumn ? (
          <span className="block max-w-[240px] truncate">{lead.primary_charge || "-"}</span>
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
  const header = (label: string, column: SortKey) => (
    <SortableColumnHeader label={label} column={column} sort={sort} onSort={onSort} />
  );
  return (
    <table className="w-full border-collapse">
      <thead className="sticky top-0 z-10 bg-muted">
        <tr>
          <th scope="col" className="table-header w-10">
            <SelectBox checked={pageChecked} label="Select page" onClick={onTogglePage} />
          </th>
          {header("Docket #", "docket_number")}
          {header("Defendant", "defendant_name")}
          {header("Plaintiff", "plaintiff")}
          {header("County", "county")}
          {header("Type", "case_type")}
          {header("Status", "case_status")}
          {header("Filing Date", "filing_date")}
          {chargeColumn ? header("Primary Charge", "primary_charge") : header("Claim Amount", "claim_amount")}
        </tr>
      </thead>
      <tbody>
        {loading ? (
          Array.from({ length: PLACEHOLDER_ROWS }, (_, row) => (
            <tr key={row} className="border-b border-border" aria-busy="true">
              {Array.from({ length: COLUMN_COUNT }, (_, cell) => (
                <td key={cell} className="table-cell">
                  <Skeleton className={cn("h-4", cell === 0 ? "w-4" : "w-full")} />
                </td>
              ))}
            </tr>
          ))
        ) : leads.length === 0 ? (
          <tr>
            <td colSpan={COLUMN_COUNT} className="table-cell py-12 text-center text-muted-foreground">
              No leads found. Try adjusting your filters.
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
