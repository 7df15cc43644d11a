// The Claimed Leads page: the tenant's claimed leads a page at a time, newest claim first, with
// filters, a sort of the loaded page by filing date, a selection that spans pages (or every
// matching claimed lead), the processing marks of each row and the detail panel of the row
// clicked, and the enrichment, validation and export dialogs for the selection. Its state lives
// only while it is shown. A change of a filter or of the page size starts again at the first
// page with nothing selected.

import { useRef, useState } from "react";
import { useQuery } from "@tanstack/react-query";
import { Download, Search, ShieldCheck, Sparkles } from "lucide-react";
import {
  getClaimedLeadIdsFiltered,
  getClaimedLeads,
  getClaimedLeadsCount,
  getExportRules,
  storageGetStatus,
} from "../../api/commands";
import type { ClaimedLeadWithLead, ExportRule } from "../../api/types";
import { Button } from "../../components/Button";
import { ChoiceSelect } from "../../components/ChoiceSelect";
import { PageButtons } from "../../components/PageButtons";
import { DateRangeFilter } from "../../components/filters/DateRangeFilter";
import { DebouncedSearchInput } from "../../components/filters/DebouncedSearchInput";
import { nextSort } from "../../components/SortableColumnHeader";
import { Tooltip } from "../../components/Tooltip";
import { countOf, formatCount } from "../../lib/format";
import { useBatchEventListener } from "./batchEvents";
import { EnrichDialog, ValidateDialog } from "./BatchDialogs";
import { useEnrichmentRun, useValidationRun } from "./batchRuns";
import { ClaimedLeadDetailPanel } from "./ClaimedLeadDetailPanel";
import { ClaimedLeadsTable } from "./ClaimedLeadsTable";
import {
  filterObject,
  filtersSet,
  INITIAL_FILTERS,
  sortRows,
  type CassChoice,
  type ClaimedFilters,
  type ClaimedSort,
  type EnrichmentChoice,
  type ExportedChoice,
} from "./claimedFilters";
import { ExportClaimedLeadsDialog } from "./ExportClaimedLeadsDialog";
import { leadsToValidateFirst } from "./exportPlan";
import { useExportRun } from "./exportRun";

export const CLAIMED_PAGE_SIZES = [10, 25, 50, 100] as const;

type SelectionMode = "none" | "page" | "all";

const NO_RULES: ExportRule[] = [];

// The name shows beside the choice: two of them both read "All" otherwise.
function Choice<T extends string>(props: { label: string; value: T; options: [T, string][]; onChange: (value: T) => void }) {
  return (
    <span className="flex items-center gap-1.5 text-sm text-muted-foreground">
      <span aria-hidden>{props.label}:</span>
      <ChoiceSelect {...props} className="h-9 pl-3" />
    </span>
  );
}

export function ClaimedLeadsPage() {
  const [filters, setFilters] = useState<ClaimedFilters>(INITIAL_FILTERS);
  const [pageIndex, setPageIndex] = useState(0);
  const [pageSize, setPageSize] = useState(25);
  const [sort, setSort] = useState<ClaimedSort>({ column: null, direction: "asc" });
  const [selection, setSelection] = useState<ReadonlySet<string>>(new Set());
  const [mode, setMode] = useState<SelectionMode>("none");
  const [detail, setDetail] = useState<ClaimedLeadWithLead | null>(null);

  const filter = filterObject(filters);
  const request = { ...filter, limit: pageSize, offset: pageIndex * pageSize };
  const list = useQuery({
    queryKey: ["claimed-leads", request],
    queryFn: () => getClaimedLeads({ limit: request.limit, offset: request.offset }, filter),
  });
  // Under the list's prefix, so every change that reloads the list (claims, batches, exports,
  // notes and flags) reloads the total with it and no page becomes unreachable.
  const count = useQuery({ queryKey: ["claimed-leads", "count", filter], queryFn: () => getClaimedLeadsCount(filter) });

  const rules = useQuery({ queryKey: ["export-rules"], queryFn: getExportRules });

  const rows = sortRows(list.data ?? [], sort);
  const total = count.data;
  const known = typeof total === "number";
  const pageCount = known ? Math.ceil(total / pageSize) : 0;

  const startOver = () => {
    setPageIndex(0);
    setSelection(new Set());
    setMode("none");
  };
  const changeFilters = (patch: Partial<ClaimedFilters>) => {
    setFilters((current) => ({ ...current, ...patch }));
    startOver();
  };
  const changePageSize = (size: number) => {
    setPageSize(size);
    startOver();
  };

  const toggle = (row: ClaimedLeadWithLead) => {
    setSelection((current) => {
      const next = new Set(current);
      if (!next.delete(row.id)) next.add(row.id);
      return next;
    });
    setMode("none");
  };
  const selectPage = () => {
    setSelection(new Set(rows.map((row) => row.id)));
    setMode("page");
  };
  const selectAllMatching = async () => {
    try {
      const ids = await getClaimedLeadIdsFiltered(filter);
      setSelection(new Set(ids ?? []));
      setMode("all");
    } catch (reason) {
      // The selection stays as it was.
      console.error("Failed to select all matching claimed leads:", reason);
    }
  };
  const clearSelection = () => {
    setSelection(new Set());
    setMode("none");
  };

  // The runs read the selection as it is when they start.
  const selectionNow = useRef(selection);
  selectionNow.current = selection;
  const runDeps = { selection: () => [...selectionNow.current], clearSelection };
  const enrichmentEvents = useBatchEventListener("enrichment");
  const validationEvents = useBatchEventListener("validation");
  const enrichment = useEnrichmentRun(enrichmentEvents, validationEvents, runDeps);
  const validation = useValidationRun(validationEvents, runDeps);
  const exportRules = rules.data ?? NO_RULES;
  const exporting = useExportRun({ selection, pageRows: rows, rules: exportRules, clearSelection });
  const exportOpen = exporting.state.status !== "idle" && exporting.state.shown;
  const storage = useQuery({ queryKey: ["storage-status"], queryFn: storageGetStatus, staleTime: 60_000, enabled: exportOpen });
  const enrichBusy = enrichment.state.status === "enriching" || enrichment.state.status === "validating";
  const validateBusy = validation.state.status === "validating";

  const selected = selection.size;
  const pageChecked = selected > 0 && selected >= rows.length;
  const offerAll = mode === "page" && known && total > pageSize;
  const shownCount = known ? total : rows.length;

  return (
    <div className="flex min-h-0 flex-1">
      <section aria-label="Claimed leads" className="flex min-w-0 flex-1 flex-col">
        <div className="flex flex-wrap items-center gap-2 border-b border-border px-4 py-3">
          <DebouncedSearchInput
            value={filters.search}
            onChange={(search) => changeFilters({ search })}
            placeholder="Search by docket number..."
            label="Search by docket number"
            icon={<Search className="h-4 w-4" aria-hidden />}
            className="w-64"
          />
          <Choice<EnrichmentChoice>
            label="Enrichment"
            value={filters.enrichment}
            onChange={(enrichment) => changeFilters({ enrichment })}
            options={[
              ["all", "All Leads"],
              ["enriched", "Enriched Only"],
              ["not-enriched", "Not Enriched"],
            ]}
          />
          <Choice<ExportedChoice>
            label="Exported"
            value={filters.exported}
            onChange={(exported) => changeFilters({ exported })}
            options={[
              ["all", "All"],
              ["exported", "Exported"],
              ["not_exported", "Not Exported"],
            ]}
          />
          <Choice<CassChoice>
            label="CASS Status"
            value={filters.cass}
            onChange={(cass) => changeFilters({ cass })}
            options={[
              ["all", "All"],
              ["validated", "CASS Validated"],
              ["not_validated", "Not Validated"],
            ]}
          />
          <DateRangeFilter label="Claimed" range={filters.claimed} onChange={(claimed) => changeFilters({ claimed })} />
          <DateRangeFilter label="Filed" range={filters.filed} onChange={(filed) => changeFilters({ filed })} />
          {filtersSet(filters) && (
            <Button variant="ghost" className="px-3 py-1.5" onClick={() => changeFilters(INITIAL_FILTERS)}>
              Clear Filters
            </Button>
          )}
        </div>

        <div className="flex flex-wrap items-center justify-end gap-3 border-b border-border px-4 py-2 text-sm">
          {selected > 0 && (
            <div className="flex items-center gap-2">
              <span role="status" className="font-medium text-blue-600 dark:text-blue-400">
                {`${formatCount(selected)} selected`}
                {mode === "all" && " (all matching)"}
              </span>
              {offerAll && (
                <button type="button" onClick={() => void selectAllMatching()} className="text-blue-600 hover:underline dark:text-blue-400">
                  Select all {formatCount(total)} matching
                </button>
              )}
              <button type="button" onClick={clearSelection} className="text-muted-foreground hover:text-foreground">
                Clear
              </button>
            </div>
          )}
          <span className="text-muted-foreground">{countOf(shownCount, "claimed lead")}</span>
          <Tooltip label="Enrich selected leads with contact info" side="bottom">
            <Button variant="outline" className="px-3 py-1.5" disabled={selected === 0 || enrichBusy} onClick={enrichment.open}>
              <Sparkles className="h-4 w-4" aria-hidden />
              {enrichment.state.status === "enriching"
                ? "Enriching..."
                : enrichment.state.status === "validating"
                  ? "Validating..."
                  : "Enrich Selected"}
            </Button>
          </Tooltip>
          <Tooltip label="CASS-Certified™ address validation for enriched leads" side="bottom">
            <Button variant="outline" className="px-3 py-1.5" disabled={selected === 0 || validateBusy} onClick={validation.open}>
              <ShieldCheck className="h-4 w-4" aria-hidden />
              {validateBusy ? "Validating..." : "Validate Addresses"}
            </Button>
          </Tooltip>
          <Tooltip label="Export selected leads to CSV" side="bottom">
            <Button className="px-3 py-1.5" disabled={selected === 0 || exporting.plainLocalRunning} onClick={exporting.open}>
              <Download className="h-4 w-4" aria-hidden />
              {exporting.plainLocalRunning ? "Exporting..." : "Export CSV"}
            </Button>
          </Tooltip>
        </div>

        <div className="min-h-0 flex-1 overflow-auto">
          <ClaimedLeadsTable
            rows={rows}
            loading={list.isPending}
            showCounty={!detail}
            selected={selection}
            openId={detail?.id ?? null}
            pageChecked={pageChecked}
            sort={sort}
            onSort={(column) => setSort((current) => nextSort(current, column))}
            onTogglePage={selectPage}
            onToggle={toggle}
            onOpen={setDetail}
          />
        </div>

        <div className="flex flex-wrap items-center justify-between gap-3 border-t border-border px-4 py-3 text-sm">
          <label className="flex items-center gap-2 text-muted-foreground">
            Rows per page:
            <select
              className="select py-1 pl-2 text-sm"
              value={pageSize}
              onChange={(event) => changePageSize(Number(event.target.value))}
            >
              {CLAIMED_PAGE_SIZES.map((size) => (
                <option key={size} value={size}>
                  {size}
                </option>
              ))}
            </select>
          </label>
          <div className="flex items-center gap-3">
            <PageButtons pageIndex={pageIndex} pageCount={pageCount} total={known ? total : undefined} onPage={setPageIndex} />
          </div>
        </div>
      </section>

      {detail && <ClaimedLeadDetailPanel key={detail.id} row={detail} onClose={() => setDetail(null)} />}

      <EnrichDialog run={enrichment} selectedCount={selected} enrichment={enrichmentEvents} validation={validationEvents} />
      <ValidateDialog run={validation} selectedCount={selected} validation={validationEvents} />
      <ExportClaimedLeadsDialog
        run={exporting}
        rules={exportRules}
        toValidate={exportOpen ? leadsToValidateFirst([...selection], rows).length : 0}
        storageEnabled={storage.data?.enabled === true}
      />
    </div>
  );
}
